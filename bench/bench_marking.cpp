// Marking a day (look-up, write, durable commit) beside the engine's bare
// insert-and-commit, on one connection to a copy of the generated file: the same
// file, the same pragmas (WAL, synchronous FULL).

#include "benchsession.h"
#include "benchsuites.h"

#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/statements.h"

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

// The recorded days the update benchmarks mark: another person and day each
// time, with a status other than the stored one, so that every mark writes. The
// stored status is read outside the measured time; like the month grid shown
// before a day is marked, that reading brings the record's pages into memory.
class RecordedDays {
public:
    RecordedDays(ProgramSession& program, qint64 first)
        : m_program(program), m_yesterday(program.lastRecordedDay().addDays(-1)), m_k(first)
    {
        sqlite3_prepare_v2(program.database().handle(), "SELECT myinfo FROM who WHERE myname = ? AND mydate = ?", -1,
                           &m_read, nullptr);
    }
    ~RecordedDays() { sqlite3_finalize(m_read); }
    RecordedDays(const RecordedDays&) = delete;
    RecordedDays& operator=(const RecordedDays&) = delete;

    struct Day {
        QString name;
        QDate date;
        QString key;
        int status = 0; // 1..8, not the stored one
    };

    Day next(benchmark::State& state)
    {
        state.PauseTiming();
        const QStringList& names = m_program.names();
        Day day;
        day.name = names.at(qsizetype((m_k * 37) % names.size()));
        day.date = m_yesterday.addDays(-(m_k % 3000));
        day.key = dayKeyOf(day.date);
        const QByteArray name = day.name.toUtf8();
        const QByteArray key = day.key.toUtf8();
        sqlite3_bind_text(m_read, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_read, 2, key.constData(), int(key.size()), SQLITE_STATIC);
        const int stored = sqlite3_step(m_read) == SQLITE_ROW ? sqlite3_column_int(m_read, 0) : 0;
        sqlite3_reset(m_read);
        day.status = stored % Legend::kStatusCount + 1;
        ++m_k;
        state.ResumeTiming();
        return day;
    }
    qint64 position() const { return m_k; }

private:
    ProgramSession& m_program;
    QDate m_yesterday;
    qint64 m_k;
    sqlite3_stmt* m_read = nullptr;
};

// Where each update benchmark goes on in the next call, so that days are not
// marked again with what the call before wrote.
qint64& nextRecordedDay(const char* benchmark, const DataSet& data, qint64 first)
{
    static QHash<QString, qint64> next;
    const QString key = QString::fromLatin1(benchmark) + data.label;
    if (!next.contains(key))
        next.insert(key, first);
    return next[key];
}

QString statusOfDay(Database& database, const QString& name, const QString& key)
{
    Recordset records(database);
    records.open(dayMarkQuery(database, name, key));
    return records.recordCount() == 1 ? records.readText(u"myinfo"_s) : u"<%1 records>"_s.arg(records.recordCount());
}

// A day that already has its record: the record is found and written over.
void markRecordedDay(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    Legend legend;
    applyLegendRows(program->database(), legend);
    qint64& next = nextRecordedDay("MarkDay", data, 0);
    RecordedDays days(*program, next);
    RecordedDays::Day day;
    for (auto _ : state) {
        day = days.next(state);
        markDay(program->database(), day.name, day.key, legend.entry(day.status).colour, legend);
    }
    next = days.position();
    if (statusOfDay(program->database(), day.name, day.key) != QString::number(day.status))
        state.SkipWithError("the marked day does not hold its new status");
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
// the day's record and writes its new status, committed. Other days than
// MarkDay's, chosen and read the same way.
void bareUpdateCommit(benchmark::State& state, const DataSet& data)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    sqlite3* db = program->database().handle();
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE who SET myinfo = ? WHERE myname = ? AND mydate = ?", -1, &update, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    qint64& next = nextRecordedDay("BareUpdateCommit", data, 1500);
    RecordedDays days(*program, next);
    RecordedDays::Day day;
    for (auto _ : state) {
        day = days.next(state);
        const QByteArray status = QByteArray::number(day.status);
        const QByteArray name = day.name.toUtf8();
        const QByteArray key = day.key.toUtf8();
        sqlite3_bind_text(update, 1, status.constData(), int(status.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 3, key.constData(), int(key.size()), SQLITE_STATIC);
        if (sqlite3_step(update) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    next = days.position();
    if (!state.error_occurred() && statusOfDay(program->database(), day.name, day.key) != QString::number(day.status))
        state.SkipWithError("the updated day does not hold its new status");
}

// A whole month of one person marked, 31 days without records: either as one
// range (one transaction, one durable commit) or as 31 single marks (31 commits).
// Both go on after the days they marked before, on months of their own.
void markMonth(benchmark::State& state, const DataSet& data, bool asRange)
{
    ProgramSession* program = writerSession(state, data);
    if (!program)
        return;
    Legend legend;
    applyLegendRows(program->database(), legend);
    const QString name = program->names().at(program->names().size() / 3);
    static QHash<QString, qint64> nextMonth;
    qint64& k = nextMonth[data.label + (asRange ? u"range"_s : u"single"_s)];
    // Months far after the recorded ones, apart from the other benchmarks' days.
    const QDate first = program->lastRecordedDay().addYears(asRange ? 200 : 300);
    constexpr int kDays = 31;
    QStringList keys;
    for (auto _ : state) {
        state.PauseTiming();
        keys.clear();
        const QDate start = first.addDays(kDays * k);
        for (int d = 0; d < kDays; ++d)
            keys << dayKeyOf(start.addDays(d));
        const QColor colour = legend.entry(int(k % 8) + 1).colour;
        ++k;
        state.ResumeTiming();
        if (asRange) {
            if (!markDays(program->database(), name, keys, colour, legend)) {
                state.SkipWithError("the range was not committed");
                break;
            }
        } else {
            for (const QString& key : keys)
                markDay(program->database(), name, key, colour, legend);
        }
    }
    if (!state.error_occurred()) {
        for (const QString& key : {keys.constFirst(), keys.constLast()}) {
            if (countRows(program->database(), "SELECT count(*) FROM who WHERE myname = ? AND mydate = ?",
                          name.toUtf8(), key.toUtf8()) != 1)
                state.SkipWithError("a marked day has not exactly one record");
        }
    }
    if (!program->dialogs().messages().isEmpty())
        state.SkipWithError(program->dialogs().messages().constLast().toStdString().c_str());
    state.SetItemsProcessed(state.iterations() * kDays);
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
        benchmark::RegisterBenchmark(benchmarkName("MarkMonthRange", data).c_str(),
                                     [data](benchmark::State& state) { markMonth(state, data, true); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("MarkMonthSingly", data).c_str(),
                                     [data](benchmark::State& state) { markMonth(state, data, false); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("BareInsertCommit", data).c_str(),
                                     [data](benchmark::State& state) { bareInsertCommit(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

} // namespace velmora::bench
