// The "所有记录" report of a person with ten years of records: the page text beside
// the bare query of the same rows, and the report view loading and laying out
// the page.

#include "benchsession.h"
#include "benchsuites.h"

#include "app/mainwindow.h"
#include "holidays/holidaycalendar.h"
#include "base/appcontext.h"
#include "legend/legend.h"
#include "report/reportbuilder.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"
#include "store/database.h"
#include "store/statements.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTextDocument>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

ProgramSession* readerSession(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Shared, true);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return nullptr;
    }
    return &program;
}

// The person in the middle of the roster; every person has ten years of days.
QString reportedName(const ProgramSession& program)
{
    return program.names().at(program.names().size() / 2);
}

// The days the shown document lists: each record-list row shows its date with
// "日" and the weekday after it.
qsizetype shownDays(const QTextDocument& document)
{
    return document.toPlainText().count(u"日(星期"_s);
}

// Hot: the person's report again, its pages in the connection's cache. First
// time: the cache is emptied before each run (outside the measured time), as for
// the first report of a person after the start.
enum class Cache { Hot, FirstTime };

void emptyPageCache(benchmark::State& state, Cache cache, Database& database)
{
    if (cache != Cache::FirstTime)
        return;
    state.PauseTiming();
    sqlite3_db_release_memory(database.handle());
    state.ResumeTiming();
}

void reportPageText(benchmark::State& state, const DataSet& data, Cache cache)
{
    ProgramSession* program = readerSession(state, data);
    if (!program)
        return;
    const QString name = reportedName(*program);
    const Legend& legend = program->window()->legend();
    qsizetype rows = 0;
    QString page;
    for (auto _ : state) {
        emptyPageCache(state, cache, program->database());
        ReportContent content = readRecordListContent(program->database(), name, allRecordsQuery(program->database(), name), legend);
        markHolidays(content, HolidayCalendar());
        page = reportPage(content);
        rows = content.rows.size();
    }
    if (rows < 3000 || !page.contains(QString::number(rows) + u"天"_s))
        state.SkipWithError("the page does not list ten years of days");
    state.counters["rows"] = double(rows);
    state.counters["pageKiB"] = double(page.size() * 2) / 1024.0;
}

// What no report can undercut: the same rows in the same order, three columns read.
void bareAllRecordsQuery(benchmark::State& state, const DataSet& data, Cache cache)
{
    ProgramSession* program = readerSession(state, data);
    if (!program)
        return;
    const QByteArray name = reportedName(*program).toUtf8();
    sqlite3* db = program->database().handle();
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? ORDER BY mydate DESC, id DESC",
                           -1, &query, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        emptyPageCache(state, cache, program->database());
        sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        rows = 0;
        qint64 bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_text(query, column));
                bytes += sqlite3_column_bytes(query, column);
            }
            ++rows;
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(query);
    if (rows < 3000)
        state.SkipWithError("the query does not return ten years of days");
    state.counters["rows"] = double(rows);
}

// The whole button's work without the view: fetch, page, GB18030 file "temp.htm".
void reportFile(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = readerSession(state, data);
    if (!program)
        return;
    const QString name = reportedName(*program);
    QString shown;
    ReportBuilder builder(program->context(), program->window()->legend(),
                          [&shown](const QString& path) { shown = path; });
    bool written = false;
    for (auto _ : state)
        written = builder.buildRecordListReport(name, allRecordsQuery(program->database(), name), false);
    if (!written || shown.isEmpty())
        state.SkipWithError("the report file was not written");
}

void reportViewLayout(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = readerSession(state, data);
    if (!program)
        return;
    const QString name = reportedName(*program);
    QString path;
    ReportContent content;
    ReportBuilder builder(program->context(), program->window()->legend(),
                          [&](const QString& shownPath, const ReportContent& shownContent) {
                              path = shownPath;
                              content = shownContent;
                          });
    writeReportImages(program->context().dataFolder);
    if (!builder.buildRecordListReport(name, allRecordsQuery(program->database(), name), false)) {
        state.SkipWithError("the report file was not written");
        return;
    }
    // The view at its place in the statistics window as the form draws it.
    ReportView view;
    view.resize(854, 473);
    view.show();
    QCoreApplication::processEvents();
    QSizeF size;
    for (auto _ : state) {
        view.showReport(path, content);    // as the statistics window shows it
        size = view.document()->size();    // lays out the whole page
        QCoreApplication::processEvents(); // and shows its first screen
    }
    const qsizetype rows = shownDays(*view.document());
    if (rows != content.rows.size() || size.height() < rows * 10.0)
        state.SkipWithError("the view does not show every day of the ten-year page");
    state.counters["rows"] = double(rows);
    state.counters["heightPx"] = size.height();
}

// The user's path: "统计表" on the main window, then "所有记录" in the statistics
// window, until the page is laid out and shown.
void allRecordsButton(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = readerSession(state, data);
    if (!program)
        return;
    MainWindow* window = program->window();
    window->setSelectedName(reportedName(*program));
    window->findChild<QAbstractButton*>(u"按钮2"_s)->click();
    auto* statistics = window->findChild<StatisticsWindow*>(u"StatisticsWindow"_s);
    if (!statistics) {
        state.SkipWithError("the statistics window did not open");
        return;
    }
    auto* allRecords = statistics->findChild<PictureButton*>(u"超级按钮7"_s);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        allRecords->click();
        benchmark::DoNotOptimize(statistics->reportView()->document()->size());
        QCoreApplication::processEvents();
    }
    const qsizetype rows = shownDays(*statistics->reportView()->document());
    if (rows < 3000)
        state.SkipWithError("the statistics window does not show ten years of days");
    state.counters["rows"] = double(rows);
    statistics->close();
    QCoreApplication::processEvents();
}

} // namespace

void registerReportBenchmarks(const QList<DataSet>& sets)
{
    for (const DataSet& data : sets) {
        for (const auto& [suffix, cache] : {std::pair{"", Cache::Hot}, std::pair{"FirstTime", Cache::FirstTime}}) {
            benchmark::RegisterBenchmark(benchmarkName(std::string("ReportPageText") + suffix, data).c_str(),
                                         [data, cache](benchmark::State& state) { reportPageText(state, data, cache); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(
                benchmarkName(std::string("BareAllRecordsQuery") + suffix, data).c_str(),
                [data, cache](benchmark::State& state) { bareAllRecordsQuery(state, data, cache); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(benchmarkName("ReportFile", data).c_str(),
                                     [data](benchmark::State& state) { reportFile(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("ReportViewLayout", data).c_str(),
                                     [data](benchmark::State& state) { reportViewLayout(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("AllRecordsButton", data).c_str(),
                                     [data](benchmark::State& state) { allRecordsButton(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace velmora::bench
