#include "daykeys.h"

#include <QCoreApplication>
#include <QTime>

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
int readNumber(QStringView text, qsizetype& pos, int maxDigits)
{
    int value = 0;
    for (int i = 0; i < maxDigits && pos < text.size(); ++i, ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Steps over one character of the set, if there is one at pos.
void skipOneOf(QStringView text, qsizetype& pos, QStringView set)
{
    if (pos < text.size() && set.contains(text[pos]))
        ++pos;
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
    qsizetype pos = 0;
    const int year = readNumber(text, pos, 4);
    skipOneOf(text, pos, u"年-./:");
    const int month = readNumber(text, pos, 2);
    skipOneOf(text, pos, u"月-./:");
    const int day = readNumber(text, pos, 2);
    skipOneOf(text, pos, u"日 -./:");
    if (pos != text.size() || day < 1 || day > daysInMonth(year, month))
        return QDate(100, 1, 1); // the day of earliestDateTime()
    return QDate(year, month, day);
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
