// The whole roster's month ("全员月表"): opening the window on a month (the one
// query, the model, the first paint of the table), scrolling the table a page,
// and the month's query beside a bare prepared SELECT of the same rows.

#include "benchsession.h"
#include "benchsuites.h"

#include "app/mainwindow.h"
#include "calendar/daykeys.h"
#include "overview/monthoverview.h"
#include "overview/overviewmodel.h"
#include "overview/overviewwindow.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

// The last month whose days all have records.
QDate fullMonth(const ProgramSession& program)
{
    // Goes to the first day of the last record's month and one month back: a last recorded day of
    // 14 March 2019 gives 1 February 2019. The month of the last record can stop short of its end.
    const QDate last = program.lastRecordedDay();
    return QDate(last.year(), last.month(), 1).addMonths(-1);
}

// Only building, showing and first painting the window are timed. Reading its row count, deleting
// it and running the events that follow run with the timing paused, so one iteration's teardown is
// not charged to the next.
void overviewOpen(benchmark::State& state, const DataSet& data,
                  ProgramSession::FileUse use = ProgramSession::FileUse::Shared)
{
    ProgramSession& program = session(data, use, true);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    MainWindow* window = program.window();
    const QDate month = fullMonth(program);
    int rows = 0;
    for (auto _ : state) {
        auto* overview = new OverviewWindow(program.context(), window->legend(), window, month);
        overview->show();
        // The first paint of the window and its table, as the user sees it.
        overview->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        rows = overview->model()->personRowCount();
        delete overview;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The count comes from the last iteration. It stays 0 when the loop ran none, so that case
    // also fails the check.
    if (rows != program.names().size())
        state.SkipWithError("the table does not show the whole roster");
    state.SetLabel(QString::number(rows).toStdString() + " people");
}

// Opens one window before the loop and keeps it. Each iteration moves the table down one page step
// and repaints the viewport at once, so the paint is inside the timed part rather than left to the
// event loop.
void overviewScrollPage(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Shared, true);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    MainWindow* window = program.window();
    auto* overview = new OverviewWindow(program.context(), window->legend(), window, fullMonth(program));
    overview->show();
    QCoreApplication::processEvents();
    QTableView* table = overview->table();
    QScrollBar* bar = table->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        // A page step at the bottom would not move the table. Rewinding to the top with the timing
        // paused keeps every timed step a real scroll.
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            table->viewport()->repaint();
            state.ResumeTiming();
        }
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        table->viewport()->repaint();
        ++pages;
    }
    // A maximum of 0 means the table fits without scrolling. Then every iteration rewinds and its
    // page step moves nothing, so the time would mean nothing.
    if (bar->maximum() <= 0)
        state.SkipWithError("the table does not scroll");
    delete overview;
    QCoreApplication::processEvents();
}

// Times the month's query as the program runs it for the whole roster, without any window. It then
// counts the days that hold a record.
void overviewQuery(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Shared, false);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    const QDate month = fullMonth(program);
    size_t recorded = 0;
    for (auto _ : state) {
        const MonthOverview overview = monthOverview(program.database(), program.names(), month.year(), month.month());
        recorded = 0;
        for (const OverviewRow& row : overview.rows)
            for (const OverviewDay& day : row.days)
                recorded += day.recorded ? 1 : 0;
        // Keeps the count in use, so the loop over the rows is not optimised away.
        benchmark::DoNotOptimize(recorded);
    }
    // Every person should have a record each day, and every month has at least 28 days. With 50
    // people, at least 1400 recorded days are needed.
    if (recorded < size_t(program.names().size()) * 28)
        state.SkipWithError("the month has too few records");
    state.counters["records"] = double(recorded);
}

// The same statement prepared once, its rows stepped and their columns read as
// text: the engine's own cost of the month's rows.
void bareOverviewQuery(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Shared, false);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    const QDate month = fullMonth(program);
    const int days = month.daysInMonth();
    // One key for each day of the month. They are kept alive here because SQLITE_STATIC binds only
    // their pointers for every step of every iteration.
    QList<QByteArray> keys;
    for (int day = 1; day <= days; ++day)
        keys << dayKeyOf(QDate(month.year(), month.month(), day)).toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(program.database().handle(), monthOverviewSql(days).toUtf8().constData(), -1, &statement,
                           nullptr) != SQLITE_OK) {
        state.SkipWithError("the statement does not prepare");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        // The keys fill parameters 1 to days, in day order.
        for (int i = 0; i < days; ++i)
            sqlite3_bind_text(statement, i + 1, keys.at(i).constData(), int(keys.at(i).size()), SQLITE_STATIC);
        rows = 0;
        size_t bytes = 0;
        // Columns 1 to 4 are read as text (length plus one for a non-null value) and column 0 as
        // an integer. This makes the engine fetch every value of every row.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 1; column <= 4; ++column)
                bytes +=
                    size_t(sqlite3_column_bytes(statement, column)) + (sqlite3_column_text(statement, column) ? 1 : 0);
            bytes += size_t(sqlite3_column_int64(statement, 0));
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
        // Rewinds the statement for the next iteration. The loop binds all keys again anyway.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    // The row count of the last iteration is reported but not checked.
    state.counters["records"] = double(rows);
}

} // namespace

// Registers one group of benchmarks for each data set. The server variant is added only when
// benchServer() is set.
void registerOverviewBenchmarks(const QList<DataSet>& sets)
{
    for (const DataSet& data : sets) {
        benchmark::RegisterBenchmark(benchmarkName("OverviewOpen", data).c_str(),
                                     [data](benchmark::State& state) { overviewOpen(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // This form of RegisterBenchmark passes data on as the function's second argument.
        benchmark::RegisterBenchmark(benchmarkName("OverviewScrollPage", data).c_str(), overviewScrollPage, data)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("OverviewQuery", data).c_str(), overviewQuery, data)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("BareOverviewQuery", data).c_str(), bareOverviewQuery, data)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Uses the same open as OverviewOpen, but its query goes through the server's socket.
        if (!benchServer().isEmpty()) {
            benchmark::RegisterBenchmark(benchmarkName("OverviewOpenServer", data).c_str(),
                                         [data](benchmark::State& state) {
                                             overviewOpen(state, data, ProgramSession::FileUse::Server);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

} // namespace velmora::bench
