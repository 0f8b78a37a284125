#include "daykeys.h"

#include <QCoreApplication>
#include <QTime>

#include <cstring>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The wall-clock time on the given day. Where the clocks skip over that time (some
// zones start summer time at midnight), the first moment after the skip on the same
// day, never a moment of the day before.
QDateTime wallClock(QDate date, QTime time)
{
    QDateTime result(date, time);
    if (result.isValid() || !date.isValid() || !time.isValid())
        return result;
    const QDateTime start = date.startOfDay();
    if (start.time() >= time)
        return start;
    // Adding the elapsed span to the start of the day lands just past the skip.
    result = start.addMSecs(start.time().msecsTo(time));
    return result.date() == date ? result : start;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Up to maxDigits ASCII digits from pos on; no digit at all reads as 0.
template <typename Char> int readNumber(const Char* text, qsizetype size, qsizetype& pos, int maxDigits)
{
    int value = 0;
    for (int i = 0; i < maxDigits && pos < size; ++i, ++pos) {
        const auto c = text[pos];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + int(c - '0');
    }
    return value;
}

// Steps over one separator, if there is one at pos: any of `ascii`, or `word`
// ("年", "月", "日"), which only a text of characters can hold.
template <typename Char>
void skipSeparator(const Char* text, qsizetype size, qsizetype& pos, const char* ascii, char16_t word)
{
    if (pos >= size)
        return;
    const char32_t c = static_cast<std::make_unsigned_t<Char>>(text[pos]);
    if ((c > 0 && c < 0x80 && std::strchr(ascii, int(c)) != nullptr) || c == word)
        ++pos;
}

// The day a text names, "Y年M月D日" or "Y/M/D" with any of "/", "-", ".", ":"
// between the numbers (see readDate); an invalid date when it names none.
template <typename Char> QDate dayOfText(const Char* text, qsizetype size)
{
    qsizetype pos = 0;
    const int year = readNumber(text, size, pos, 4);
    skipSeparator(text, size, pos, "-./:", u'年');
    const int month = readNumber(text, size, pos, 2);
    skipSeparator(text, size, pos, "-./:", u'月');
    const int day = readNumber(text, size, pos, 2);
    skipSeparator(text, size, pos, " -./:", u'日');
    if (pos != size || year < 100 || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

QDate dayOfText(QStringView text)
{
    return dayOfText(text.utf16(), text.size());
}

// Whether the text has the shape, character for character: "d" an ASCII digit,
// anything else itself.
bool hasIsoShape(QStringView text, QStringView shape)
{
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (shape[i] == u'd' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}

} // namespace

QString dayKeyOf(const QDateTime& t)
{
    // date() stays meaningful even for a local time that a clock change skipped.
    return dayKeyOf(t.date());
}

QString dayKeyOf(QDate date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.year()) + u'/' + twoDigits(date.month()) + u'/' + twoDigits(date.day());
}

QString monthText(int year, int month)
{
    return QString::number(year) + (month <= 9 ? u"年0"_s : u"年"_s) + QString::number(month) + u'月';
}

QDateTime readDate(QStringView text)
{
    return wallClock(readDay(text), QTime(0, 0));
}

QDate readDay(QStringView text)
{
    const QDate day = dayOfText(text);
    return day.isValid() ? day : QDate(100, 1, 1); // the day of earliestDateTime()
}

QDate dayOfKeyBytes(QByteArrayView utf8)
{
    // "年", "月" and "日" are the only separators beyond ASCII; a key that
    // holds other bytes beyond ASCII is read as text, as readDay() reads it.
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return dayOfText(QString::fromUtf8(utf8));
    }
    return dayOfText(utf8.data(), utf8.size());
}

std::optional<QDate> readIsoDate(QStringView text)
{
    if (!hasIsoShape(text, u"dddd-dd-dd"))
        return std::nullopt;
    const QDate date = dayOfText(text);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDate> readIsoMonth(QStringView text)
{
    if (!hasIsoShape(text, u"dddd-dd"))
        return std::nullopt;
    const int year = text.first(4).toInt();
    const int month = text.sliced(5).toInt();
    if (daysInMonth(year, month) == 0)
        return std::nullopt;
    return QDate(year, month, 1);
}

int isoWeekday(const QDateTime& t)
{
    return isoWeekday(t.date());
}

int isoWeekday(QDate date)
{
    return date.isValid() ? date.dayOfWeek() : 0;
}

const std::array<QString, 7>& weekdayNames()
{
    // In the interface's language; each thread keeps its own copy, as exports
    // write their files away from the windows.
    static const char* const sources[] = {
        QT_TRANSLATE_NOOP("Weekday", "星期一"), QT_TRANSLATE_NOOP("Weekday", "星期二"),
        QT_TRANSLATE_NOOP("Weekday", "星期三"), QT_TRANSLATE_NOOP("Weekday", "星期四"),
        QT_TRANSLATE_NOOP("Weekday", "星期五"), QT_TRANSLATE_NOOP("Weekday", "星期六"),
        QT_TRANSLATE_NOOP("Weekday", "星期日")};
    thread_local std::array<QString, 7> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = QCoreApplication::translate("Weekday", sources[i]);
    return names;
}

QString weekdayName(int isoWeekday)
{
    return isoWeekday >= 1 && isoWeekday <= 7 ? weekdayNames()[size_t(isoWeekday - 1)] : QString();
}

int daysInMonth(int year, int month)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

QDateTime recordTimeOfKey(QStringView key)
{
    return wallClock(readDate(key).date(), QTime(0, 0));
}

QString displayDateOfKey(QStringView key)
{
    QString text = key.toString();
    const qsizetype first = text.indexOf(u'/');
    if (first < 0)
        return text;
    text[first] = u'年';
    const qsizetype second = text.indexOf(u'/', first + 1);
    if (second >= 0)
        text[second] = u'月';
    return text;
}

QDateTime earliestDateTime()
{
    return wallClock(QDate(100, 1, 1), QTime(0, 0));
}

} // namespace velmora
