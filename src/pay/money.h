#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Money is counted in whole fen (1 元 = 100 fen) and day counts in hundredths of a
// day, both as integers: a pay statement must add up to the fen, which binary
// floating point cannot promise.

namespace velmora::pay {

// Reads a decimal text with at most two digits after the point as an integer of
// hundredths: "5000" → 500000, "229.9" → 22990, "-1.5" → -150. Only ASCII digits;
// no spaces, no grouping commas, no exponent. With `allowSign` a leading "+" or
// "-" is read. Nothing when the text is not such a number or its size exceeds
// `limit` hundredths.
std::optional<qint64> parseHundredths(QStringView text, bool allowSign, qint64 limit);

// "5229.89", "-459.77", "0.00": hundredths written with two decimals.
QString formatHundredths(qint64 hundredths);

// A day count in hundredths written without needless zeros: "1", "-1", "1.5",
// "21.75", "+3" when `plusSign` and positive.
QString formatDays(qint64 hundredths, bool plusSign = false);

// numerator / denominator rounded to the nearest integer, halves away from zero
// (四舍五入); denominator > 0.
qint64 roundedQuotient(__int128 numerator, __int128 denominator);

// The largest monthly wage and fixed amount accepted, in fen (10 million 元).
inline constexpr qint64 kMaxMoneyFen = 1'000'000'000;
// The largest effect of one day's status, in hundredths of a day.
inline constexpr qint64 kMaxEffectHundredths = 100 * 100;

} // namespace velmora::pay
