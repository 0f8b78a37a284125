/*
 * Converts between decimal text and signed integer counts of hundredths, used for both fen and
 * hundredths of a day, and divides with rounding, so amounts never pass through floating point.
 * Parsing gathers an optional sign, the whole digits and at most two fraction digits into one
 * integer, and formatting writes that integer back with two decimals. formatDays trims the
 * trailing zeros of that text.
 */
#include "pay/money.h"

using namespace Qt::StringLiterals;

namespace velmora::pay {

std::optional<qint64> parseHundredths(QStringView text, bool allowSign, qint64 limit)
{
    qsizetype i = 0;
    bool negative = false;
    if (allowSign && !text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        ++i;
    }
    qint64 whole = 0;
    qsizetype wholeDigits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++wholeDigits) {
        whole = whole * 10 + (text[i].unicode() - u'0');
        // Checked at each digit, so a long digit string stops before it can overflow: with a limit
        // of 1'000'000'000, "10000001" stops at its eighth digit.
        if (whole * 100 > limit)
            return std::nullopt;
    }
    if (wholeDigits == 0)
        return std::nullopt;
    qint64 fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        qsizetype fractionDigits = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++fractionDigits) {
            if (fractionDigits == 2)
                return std::nullopt;
            fraction = fraction * 10 + (text[i].unicode() - u'0');
        }
        if (fractionDigits == 0)
            return std::nullopt;
        // One fraction digit means tenths: "229.9" gives a fraction of 9, scaled to 90, so the
        // value is 22990.
        if (fractionDigits == 1)
            fraction *= 10;
    }
    if (i != text.size())
        return std::nullopt;
    const qint64 value = whole * 100 + fraction;
    if (value > limit)
        return std::nullopt;
    return negative ? -value : value;
}

QString formatHundredths(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    // The size is built as -(h+1)+1 in unsigned arithmetic, so the lowest qint64 is never negated
    // as a signed value.
    const quint64 size = negative ? quint64(-(hundredths + 1)) + 1 : quint64(hundredths);
    return (negative ? u"-"_s : QString()) + QString::number(size / 100) + u'.' +
           QString::number(size % 100).rightJustified(2, u'0');
}

QString formatDays(qint64 hundredths, bool plusSign)
{
    QString text = formatHundredths(hundredths);
    // The text always ends in two decimals: "1.50" becomes "1.5", and "2.00" loses three
    // characters, the point included, to become "2".
    if (text.endsWith(u"00"_s))
        text.chop(3);
    else if (text.endsWith(u'0'))
        text.chop(1);
    if (plusSign && hundredths > 0)
        text.prepend(u'+');
    return text;
}

qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    const bool negative = numerator < 0;
    const __int128 size = negative ? -numerator : numerator;
    // Adding the denominator to twice the size rounds halves away from zero: 5/2 gives (10+2)/4 =
    // 3, and -5/2 gives -3.
    const __int128 rounded = (size * 2 + denominator) / (denominator * 2);
    return qint64(negative ? -rounded : rounded);
}

} // namespace velmora::pay
