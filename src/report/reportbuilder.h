#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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
class Legend;

// The three fields of a record of `who` that the report shows.
struct ReportRecord {
    QString dayKey;     // mydate
    QString statusText; // myinfo
    QString note;       // beizhu
};

// Every record the statement returns, in its order.
QList<ReportRecord> fetchRecords(Database& database, const Statement& query);

// "<font color='#C0C0C0'>(星期一)</font>" for a display date such as "2012年05月07" or
// "2012年05月07日"; Sunday's name is bold. Empty for a text that is not a date.
QString weekdayMark(QStringView dateText);

// The page of a day list: one row per day, dated "2012年05月07". The days may come in
// any order (the period lists run newest first); the rows are always in ascending
// date order. Each day shows its own record, if any; every given record with a
// status from 1 to 8 counts in the tallies.
QString buildDayListPage(const QString& name, const QStringList& dayKeys, const QList<ReportRecord>& records,
                         const Legend& legend);

// The page of a record list: one row per record, in ascending date order, dated
// "2012年05月07日".
QString buildRecordListPage(const QString& name, const QList<ReportRecord>& records, const Legend& legend);

// "temp.htm" in the data folder.
QString reportFilePath(const QString& dataFolder);

// Writes the page as GB18030 bytes, replacing the file only once every byte is
// written. Returns whether it was written.
bool writeReportPage(const QString& path, const QString& page);

// The file names of the pictures the page and its window use, as written into the
// data folder: "pic1.gif" … "pic9.gif", "20.gif", "blue32_066.gif".
QStringList reportImageNames();

// Writes the built-in report pictures into the data folder, replacing what is
// there. Returns whether all of them were written.
bool writeReportImages(const QString& dataFolder);

// Builds a report for the person whose name it is given, writes it as the report
// file and hands its path to the view. A page that cannot be written is told to
// the user and not shown, so that the view never passes off an older report as
// the one asked for.
class ReportBuilder {
public:
    using ShowPage = std::function<void(const QString& path)>;

    ReportBuilder(AppContext& context, const Legend& legend, ShowPage showPage);

    // Every day of the list gets a row, with or without a record. Returns whether
    // the page was written and shown.
    bool buildDayListReport(const QString& name, const QStringList& dayKeys);

    // One row per record of the query. Without records nothing changes and, when
    // asked, the user is told. Returns whether a page was written and shown.
    bool buildRecordListReport(const QString& name, const Statement& query, bool tellWhenEmpty);

    QString reportFilePath() const;

private:
    bool publish(const QString& page);

    AppContext& m_context;
    const Legend& m_legend;
    ShowPage m_showPage;
};

} // namespace velmora
