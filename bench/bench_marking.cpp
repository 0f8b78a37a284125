// Marking a day (look-up, write, durable commit) beside the engine's bare
// insert-and-commit, on one connection to a copy of the generated file: the same
// file, the same pragmas (WAL, synchronous FULL).

#include "benchsession.h"
#include "benchsuites.h"

#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"

#include <QDate>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

ProgramSession* writerSession(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Copy, false);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return nullptr;
    }
    return &program;
}

qint64 countRows(Database& database, const char* sql, const QByteArray& name, const QByteArray& key)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 count = -1;
    if (sqlite3_prepare_v2(database.handle(), sql, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return count;
}

// A day that already has its record: the record is found and written over.
void markRecordedDay(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    Legend legend;
    applyLegendRows(program->database(), legend);
    const QStringList& names = program->names();
    const QDate yesterday = program->lastRecordedDay().addDays(-1);
    qint64 k = 0;
    for (auto _ : state) {
        const QString& name = names.at(qsizetype((k * 37) % names.size()));
        const QString key = dayKeyOf(yesterday.addDays(-(k % 3000)));
        markDay(program->database(), name, key, legend.entry(int(k % 8) + 1).colour, legend);
        ++k;
    }
    const QString lastName = names.at(qsizetype(((k - 1) * 37) % names.size()));
    const QString lastKey = dayKeyOf(yesterday.addDays(-((k - 1) % 3000)));
    if (countRows(program->database(), "SELECT count(*) FROM who WHERE myname = ? AND mydate = ?", lastName.toUtf8(),
                  lastKey.toUtf8()) != 1)
        state.SkipWithError("the marked day has not exactly one record");
    if (!program->dialogs().messages().isEmpty())
        state.SkipWithError(program->dialogs().messages().constLast().toStdString().c_str());
}

// A day without a record (after today): the look-up finds none and the record is added.
void markNewDay(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    Legend legend;
    applyLegendRows(program->database(), legend);
    const QString name = program->names().at(program->names().size() / 2);
    // Each call of this function goes on after the days the one before marked.
    static QHash<QString, qint64> nextDay;
    qint64& k = nextDay[data.label];
    const QDate tomorrow = program->lastRecordedDay().addDays(1);
    QString key;
    for (auto _ : state) {
        key = dayKeyOf(tomorrow.addDays(k));
        markDay(program->database(), name, key, legend.entry(int(k % 8) + 1).colour, legend);
        ++k;
    }
    if (countRows(program->database(), "SELECT count(*) FROM who WHERE myname = ? AND mydate = ?", name.toUtf8(),
                  key.toUtf8()) != 1)
        state.SkipWithError("the new day has not exactly one record");
    if (!program->dialogs().messages().isEmpty())
        state.SkipWithError(program->dialogs().messages().constLast().toStdString().c_str());
}

// The least any marking can cost: one prepared INSERT of a whole record, committed.
void bareInsertCommit(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    sqlite3* db = program->database().handle();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    // The person MarkNewDay marks, on days far beyond the ones it uses.
    const QByteArray name = program->names().at(program->names().size() / 2).toUtf8();
    static QHash<QString, qint64> nextDay;
    qint64& k = nextDay[data.label];
    const QDate first = program->lastRecordedDay().addYears(100);
    const int before = sqlite3_total_changes(db);
    for (auto _ : state) {
        const QDate day = first.addDays(k++);
        const QByteArray key = dayKeyOf(day).toUtf8();
        const QByteArray time = day.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "3", 1, SQLITE_STATIC);
        sqlite3_bind_null(insert, 4);
        sqlite3_bind_text(insert, 5, time.constData(), int(time.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_total_changes(db) - before != int(state.iterations()) && !state.error_occurred())
        state.SkipWithError("not every insert reached the table");
}

// The least marking a recorded day can cost: one prepared statement that finds
// the day's record and writes the columns markDay writes, committed. Same days and
// people as MarkDay.
void bareUpdateCommit(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    sqlite3* db = program->database().handle();
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db,
                           "UPDATE who SET mydate = ?1, myinfo = ?2, myname = ?3, mytime = ?4 "
                           "WHERE myname = ?3 AND mydate = ?1",
                           -1, &update, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const QStringList& names = program->names();
    const QDate yesterday = program->lastRecordedDay().addDays(-1);
    // Other days than MarkDay's, so that neither finds the other's pages read.
    qint64 k = 1500;
    int changed = 0;
    for (auto _ : state) {
        const QByteArray name = names.at(qsizetype((k * 37) % names.size())).toUtf8();
        const QDate day = yesterday.addDays(-(k % 3000));
        const QByteArray key = dayKeyOf(day).toUtf8();
        const QByteArray time = day.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8();
        const QByteArray status = QByteArray::number(k % 8 + 1);
        sqlite3_bind_text(update, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 2, status.constData(), int(status.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 3, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 4, time.constData(), int(time.size()), SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        changed = sqlite3_changes(db);
        sqlite3_reset(update);
        ++k;
    }
    sqlite3_finalize(update);
    if (changed != 1 && !state.error_occurred())
        state.SkipWithError("the update did not find the day's record");
}

} // namespace

void registerMarkingBenchmarks(const QList<DataSet>& sets)
{
    for (const DataSet& data : sets) {
        benchmark::RegisterBenchmark(benchmarkName("MarkDay", data).c_str(),
                                     [data](benchmark::State& state) { markRecordedDay(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("MarkNewDay", data).c_str(),
                                     [data](benchmark::State& state) { markNewDay(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("BareUpdateCommit", data).c_str(),
                                     [data](benchmark::State& state) { bareUpdateCommit(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("BareInsertCommit", data).c_str(),
                                     [data](benchmark::State& state) { bareInsertCommit(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

} // namespace velmora::bench
