// The report's content: the records of a period read, put in date order and
// counted per legend status.
#include "report/reportbuilder.h"

#include "calendar/daykeys.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "store/recordset.h"
#include "store/statements.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

using Tallies = std::array<int, Legend::kStatusCount>;

// The status of a stored status text when it is a legend status, else 0.
int legendStatusOf(QStringView statusText)
{
    const int status = statusNumberOf(statusText);
    return status >= 1 && status <= Legend::kStatusCount ? status : 0;
}

ReportRow reportRow(const QString& dateText, const ReportRecord* record)
{
    return {dateText, isoWeekday(readDay(dateText)), record ? legendStatusOf(record->statusText) : 0,
            record ? record->note : QString(), QString()};
}

Tallies talliesOf(const QList<ReportRecord>& records)
{
    Tallies tallies{};
    for (const ReportRecord& record : records) {
        if (const int status = legendStatusOf(record.statusText))
            ++tallies[size_t(status - 1)];
    }
    return tallies;
}

// Day keys in ascending date order; keys of the same day keep their order.
QStringList ascendingDays(const QStringList& dayKeys)
{
    QList<std::pair<QDate, QString>> days;
    days.reserve(dayKeys.size());
    for (const QString& key : dayKeys)
        days.append({readDay(key), key});
    std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(days.size());
    for (const auto& day : std::as_const(days))
        sorted.append(day.second);
    return sorted;
}

// A record list's date: the display date of the key with "日", made in one piece.
QString recordListDate(QStringView key)
{
    QString date;
    date.reserve(key.size() + 1);
    date += key;
    const qsizetype first = date.indexOf(u'/');
    if (first >= 0) {
        date[first] = u'年';
        if (const qsizetype second = date.indexOf(u'/', first + 1); second >= 0)
            date[second] = u'月';
    }
    date += u'日';
    return date;
}

ReportContent contentFrame(const QString& name, const QList<ReportRecord>& records, const Legend& legend)
{
    ReportContent content;
    content.name = name;
    content.tallies = talliesOf(records);
    for (int status = 1; status <= Legend::kStatusCount; ++status)
        content.captions[size_t(status - 1)] = legend.captionOfStatus(status);
    return content;
}

} // namespace

QList<ReportRecord> fetchRecords(Database& database, const Statement& query)
{
    // A report only reads: ten years of records need no updatable result.
    QList<ReportRecord> records;
    // The exports' row path: the engine's bytes straight into the record's texts.
    readRowBytes(database, query, {u"mydate"_s, u"myinfo"_s, u"beizhu"_s}, [&records](const RowBytes& row) {
        records.append({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
        return true;
    });
    return records;
}

void markHolidays(ReportContent& content, const HolidayCalendar& calendar)
{
    for (ReportRow& row : content.rows)
        row.holiday = calendar.dayOf(readDay(row.date)).label();
}

ReportContent dayListContent(const QString& name, const QStringList& dayKeys, const QList<ReportRecord>& records,
                             const Legend& legend)
{
    // A day shows its own record only: looked up by its key, the first record of
    // the day in query order.
    QHash<QString, const ReportRecord*> recordOfDay;
    recordOfDay.reserve(records.size());
    for (const ReportRecord& record : records) {
        if (!recordOfDay.contains(record.dayKey))
            recordOfDay.insert(record.dayKey, &record);
    }

    ReportContent content = contentFrame(name, records, legend);
    const QStringList days = ascendingDays(dayKeys);
    content.rows.reserve(days.size());
    for (const QString& key : days)
        content.rows.append(reportRow(displayDateOfKey(key), recordOfDay.value(key, nullptr)));
    return content;
}

ReportContent recordListContent(const QString& name, const QList<ReportRecord>& records, const Legend& legend)
{
    // Each record's date is read once, not at every comparison of the sort.
    QList<std::pair<QDate, const ReportRecord*>> rows;
    rows.reserve(records.size());
    for (const ReportRecord& record : records)
        rows.append({readDay(record.dayKey), &record});
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    ReportContent content = contentFrame(name, records, legend);
    content.rows.reserve(rows.size());
    for (const auto& row : std::as_const(rows))
        content.rows.append(reportRow(recordListDate(row.second->dayKey), row.second));
    return content;
}

} // namespace velmora
