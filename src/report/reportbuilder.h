#pragma once

#include "legend/legend.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>

// The attendance report: one HTML page that lists the days of a period with their
// status, status image and note, and counts the days of each legend status beside
// them. The page is written as "temp.htm" into the data folder, declared "gb2312"
// and encoded as GB18030, and refers to its pictures by bare file name so that they
// resolve beside it.

namespace velmora {

struct AppContext;
struct Statement;
class Database;
class HolidayCalendar;

// The three fields of a record of `who` that the report shows.
struct ReportRecord {
    QString dayKey;     // mydate
    QString statusText; // myinfo
    QString note;       // beizhu
};

// Every record the statement returns, in its order.
QList<ReportRecord> fetchRecords(Database& database, const Statement& query);

// One row of a report as the page lists it.
struct ReportRow {
    QString date;    // the display date: "2012年05月07" (day list) or "2012年05月07日" (record list)
    int weekday = 0; // of that date text, 1 Monday … 7 Sunday; 0 for a text that is not a date
    int status = 0;  // the legend status 1..8, 0 for none
    QString note;    // the record's note; empty without one
    QString holiday; // the festival or "调休上班" on the holiday calendar's days, shown after the weekday
    QDate day;       // the day `date` names as readDay() reads it, read once for the weekday and the holiday
};

// What a report shows: its rows in the order shown (ascending dates), the tallies
// of the legend statuses and the legend's captions at the time it was built. The
// page is written from it, and the report view lays out long reports from it.
struct ReportContent {
    QString name;
    QList<ReportRow> rows;
    std::array<int, Legend::kStatusCount> tallies{};
    std::array<QString, Legend::kStatusCount> captions;
};

// The page's tally cell spans this many table rows beside the first days.
inline constexpr int kTallyRowSpan = 31;

// The content of a day list and of a record list; buildDayListPage and
// buildRecordListPage below are their pages.
ReportContent dayListContent(const QString& name, const QStringList& dayKeys, const QList<ReportRecord>& records,
                             const Legend& legend);
ReportContent recordListContent(const QString& name, const QList<ReportRecord>& records, const Legend& legend);
// The record list of the records `query` returns, read straight from the
// engine's bytes: the same content as recordListContent() of fetchRecords(),
// without a text made for every key and status on the way (ten years of a
// person's days are read for 所有记录).
ReportContent readRecordListContent(Database& database, const QString& name, const Statement& query,
                                    const Legend& legend);

// Gives each row the holiday calendar's text for its date (HolidayDay::label()).
void markHolidays(ReportContent& content, const HolidayCalendar& calendar);

// The page of the content. With a row limit, the page lists only the first rows;
// the tally cell still counts every day.
QString reportPage(const ReportContent& content, qsizetype rowLimit = -1);

// A row's date as the interface shows it: as made in Chinese ("2012年05月07日");
// in English with hyphens ("2012-05-07"). The row keeps its own text.
QString shownRowDate(const QString& date, bool english);
// Whether the report is shown in English.
bool reportInEnglish();

// "<font color='#C0C0C0'>(星期一)</font>" for a display date such as "2012年05月07" or
// "2012年05月07日"; Sunday's name is bold. Empty for a text that is not a date.
QString weekdayMark(QStringView dateText);

// The page of a day list: one row per day, dated "2012年05月07", the official
// holidays named after the weekday (ReportBuilder adds the user's own days). The days may come in
// any order (the period lists run newest first); the rows are always in ascending
// date order. Each day shows its own record, if any; every given record with a
// status from 1 to 8 counts in the tallies.
QString buildDayListPage(const QString& name, const QStringList& dayKeys, const QList<ReportRecord>& records,
                         const Legend& legend);

// The page of a record list: one row per record, in ascending date order, dated
// "2012年05月07日".
QString buildRecordListPage(const QString& name, const QList<ReportRecord>& records, const Legend& legend);

// Whether the page declares UTF-8 (the English page) rather than "gb2312".
bool declaresUtf8(QStringView page);
// Whether the page declares UTF-8 (the English page); the Chinese page is GB18030.
bool declaresUtf8(QStringView page);

// A written page's text, read by the charset it declares.
QString decodeReportPage(const QByteArray& bytes);

// "temp.htm" in the data folder.
QString reportFilePath(const QString& dataFolder);

// The message for a working file of the report that could not be written.
QString writeFailedMessage(const QString& path);

// Writes the page as GB18030 bytes (UTF-8 when it declares so), replacing the file only once every byte is
// written, never through a link. Returns whether it was written.
bool writeReportPage(const QString& path, const QString& page);

// The file names of the pictures the page and its window use, as written into the
// data folder: "pic1.gif" … "pic9.gif", "20.gif", "blue32_066.gif".
QStringList reportImageNames();

// Writes the built-in report pictures into the data folder, each whole, replacing
// what is there unless it already holds the picture. Returns whether all of them
// are in place.
bool writeReportImages(const QString& dataFolder);

// Builds a report for the person whose name it is given, writes it as the report
// file and hands its path to the view. A page that cannot be written is told to
// the user and not shown, so that the view never passes off an older report as
// the one asked for.
class ReportBuilder {
public:
    using ShowPage = std::function<void(const QString& path)>;
    // For a view that lays the report out from its content rather than by reading
    // the page back.
    using ShowReport = std::function<void(const QString& path, const ReportContent& content)>;

    ReportBuilder(AppContext& context, const Legend& legend, ShowPage showPage);
    ReportBuilder(AppContext& context, const Legend& legend, ShowReport showReport);

    // Every day of the list gets a row, with or without a record. Returns whether
    // the page was written and shown.
    bool buildDayListReport(const QString& name, const QStringList& dayKeys);

    // One row per record of the query. Without records nothing changes and, when
    // asked, the user is told. Returns whether a page was written and shown.
    bool buildRecordListReport(const QString& name, const Statement& query, bool tellWhenEmpty);

    QString reportFilePath() const;

private:
    bool publish(ReportContent content);

    AppContext& m_context;
    const Legend& m_legend;
    ShowReport m_showReport;
};

} // namespace velmora
