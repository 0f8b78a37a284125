#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The text forms in which the program writes calendar days, and the little calendar
// arithmetic that the month grid and the statistics report share. Records are found by
// comparing day keys as texts, so every writer and reader must go through these.
//
// Date-times are naive local wall-clock values (Qt::LocalTime). Every function here
// works on the calendar date first, so that a daylight-saving change never moves a
// value to another day. All functions are pure and may be called from any thread.

namespace velmora {

// "YYYY/MM/DD": the year without leading zeros, month and day with two digits.
// Only the date counts, never the time of day. Empty for an invalid date.
QString dayKeyOf(const QDateTime& t);
QString dayKeyOf(QDate date);

// "YYYY年MM月", the items of the month selectors.
QString monthText(int year, int month);

// Reads "Y年M月D日" (the final "日" optional) or "Y/M/D" (any of "/", "-", ".", ":" as
// separators) into that day at 00:00:00. Never fails outward: a text that is not a
// valid date between the years 100 and 9999 gives earliestDateTime().
QDateTime readDate(QStringView text);
// The day readDate(text) falls on, read without making a local time of it: that
// asks the system for its time zone every time, which long lists cannot afford.
// 100-01-01 for a text that is not a date.
QDate readDay(QStringView text);
// The day a stored day key names, read as readDay() reads it but from the key's
// UTF-8 bytes, without making a text of it (exports read millions of keys). An
// invalid date when the key names no day.
QDate dayOfKeyBytes(QByteArrayView utf8);

// A date typed as YYYY-MM-DD (four, two and two digits) and only that, the
// form the command line takes; nothing for any other text or a day that does
// not exist ("2026-02-30").
std::optional<QDate> readIsoDate(QStringView text);
// A month typed as YYYY-MM, as its first day; nothing for any other text.
std::optional<QDate> readIsoMonth(QStringView text);

// 1 Monday … 7 Sunday; 0 for an invalid date.
int isoWeekday(const QDateTime& t);
int isoWeekday(QDate date);

// "星期一" … "星期日", the names of the weekdays: index isoWeekday() − 1.
const std::array<QString, 7>& weekdayNames();
// weekdayNames()'s name of weekday 1 … 7; empty for any other number.
QString weekdayName(int isoWeekday);

// 28 to 31, or 0 when the year lies outside 100..9999 or the month outside 1..12.
int daysInMonth(int year, int month);

// The value stored beside a day key in the record time: the key's day at 00:00:00.
QDateTime recordTimeOfKey(QStringView key);

// "2012/05/07" → "2012年05月07".
QString displayDateOfKey(QStringView key);

// 100-01-01 00:00:00, what readDate gives for a text it cannot read.
QDateTime earliestDateTime();

} // namespace velmora
