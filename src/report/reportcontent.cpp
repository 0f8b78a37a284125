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
#include <vector>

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

ReportRow rowOfDate(const QString& dateText, int status, const QString& note)
{
    const QDate day = readDay(dateText);
    return {dateText, isoWeekday(day), status, note, QString(), day};
}

ReportRow reportRow(const QString& dateText, const ReportRecord* record)
{
    return rowOfDate(dateText, record ? legendStatusOf(record->statusText) : 0, record ? record->note : QString());
}

// The status of a stored status text's bytes, as legendStatusOf() reads the text;
// the single digit that nearly every record holds needs no text made of it.
int legendStatusOfBytes(QByteArrayView utf8)
{
    if (utf8.size() == 1 && utf8[0] >= '0' && utf8[0] <= '9') {
        const int status = utf8[0] - '0';
        return status <= Legend::kStatusCount ? status : 0;
    }
    return legendStatusOf(QString::fromUtf8(utf8));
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
QString recordListDate(QStringView key);

// The same from the key's UTF-8 bytes: an ASCII key (every key the program
// writes) is widened character by character in one allocation.
QString recordListDateOfBytes(QByteArrayView utf8)
{
    QString date(utf8.size() + 1, Qt::Uninitialized);
    QChar* out = date.data();
    int slashes = 0;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return recordListDate(QString::fromUtf8(utf8));
        if (c == '/' && slashes < 2)
            *out++ = slashes++ == 0 ? u'年' : u'月';
        else
            *out++ = QLatin1Char(c);
    }
    *out = u'日';
    return date;
}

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

ReportContent contentFrame(const QString& name, const Tallies& tallies, const Legend& legend)
{
    ReportContent content;
    content.name = name;
    content.tallies = tallies;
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
        row.holiday = calendar.dayOf(row.day.isValid() ? row.day : readDay(row.date)).label();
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

    ReportContent content = contentFrame(name, talliesOf(records), legend);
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

    ReportContent content = contentFrame(name, talliesOf(records), legend);
    content.rows.reserve(rows.size());
    for (const auto& row : std::as_const(rows))
        content.rows.append(reportRow(recordListDate(row.second->dayKey), row.second));
    return content;
}

ReportContent readRecordListContent(Database& database, const QString& name, const Statement& query,
                                    const Legend& legend)
{
    struct Read {
        QDate sortDay; // the key's day as recordListContent() sorts by it
        ReportRow row;
    };
    std::vector<Read> read;
    Tallies tallies{};
    readRowBytes(database, query, {u"mydate"_s, u"myinfo"_s, u"beizhu"_s}, [&](const RowBytes& bytes) {
        const QDate keyDay = dayOfKeyBytes(bytes[0]);
        const int status = legendStatusOfBytes(bytes[1]);
        if (status)
            ++tallies[size_t(status - 1)];
        // A key that names no day sorts where readDay() puts it, first.
        read.push_back({keyDay.isValid() ? keyDay : readDay(QString()),
                        rowOfDate(recordListDateOfBytes(bytes[0]), status,
                                  bytes[2].isEmpty() ? QString() : QString::fromUtf8(bytes[2]))});
        return true;
    });
    // The queries hand the days out newest first, so the rows mostly arrive in
    // exactly the reverse of the page's order; with no two of one day, turning
    // them round is the stable sort's result without its work.
    const bool newestFirst = std::adjacent_find(read.begin(), read.end(), [](const Read& a, const Read& b) {
                                 return a.sortDay <= b.sortDay;
                             }) == read.end();
    if (newestFirst)
        std::reverse(read.begin(), read.end());
    else
        std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.sortDay < b.sortDay; });

    ReportContent content = contentFrame(name, tallies, legend);
    content.rows.reserve(qsizetype(read.size()));
    for (Read& each : read)
        content.rows.append(std::move(each.row));
    return content;
}

} // namespace velmora
