// Marking a day on the server (look-up, write, commit through the program's
// store) beside the least a mark can cost there: one prepared INSERT ... ON
// CONFLICT DO UPDATE, committed on its own, through the same client library
// (libpq) and the same Unix socket. Both mark recorded days of the database the
// file was migrated into, another person and day each time, with a status
// other than the stored one, so that every mark writes.

#include "benchsession.h"
#include "benchsuites.h"

#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/engine.h"

#include <QDate>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

// The person and day of the k-th mark, and a status other than the stored one.
struct MarkedDay {
    QString name;
    QDate date;
    QString key;
    int status = 0; // 1..8
};

MarkedDay dayToMark(const ProgramSession& program, qint64 k)
{
    const QStringList& names = program.names();
    MarkedDay day;
    day.name = names.at(qsizetype((k * 37) % names.size()));
    day.date = program.lastRecordedDay().addDays(-1 - (k % 3000));
    day.key = dayKeyOf(day.date);
    return day;
}

int nextStatus(int stored)
{
    return stored % Legend::kStatusCount + 1;
}

// Where each benchmark goes on in its next call, so that a day is not marked
// again with what the call before wrote.
qint64& nextMark(const char* benchmark, const DataSet& data, qint64 first)
{
    static QHash<QString, qint64> next;
    const QString key = QString::fromLatin1(benchmark) + data.label;
    if (!next.contains(key))
        next.insert(key, first);
    return next[key];
}

int storedStatus(Database& database, const QString& name, const QString& key)
{
    int status = 0;
    database.engine()->query(u"SELECT myinfo FROM who WHERE myname = ? AND mydate = ?"_s, {name, key},
                             [&](const EngineRow& row) {
                                 status = int(row.number(0));
                                 return false;
                             });
    return status;
}

void markDayServer(benchmark::State& state, const DataSet& data)
{
    ProgramSession& program = session(data, ProgramSession::FileUse::Server, false);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    Legend legend;
    applyLegendRows(program.database(), legend);
    qint64& k = nextMark("MarkDayServer", data, 0);
    MarkedDay day;
    bool marked = true;
    for (auto _ : state) {
        // As the month grid shown before a day is marked, the stored status is
        // read first, outside the measured time.
        state.PauseTiming();
        day = dayToMark(program, k++);
        day.status = nextStatus(storedStatus(program.database(), day.name, day.key));
        const QColor colour = legend.entry(day.status).colour;
        state.ResumeTiming();
        marked = markDay(program.database(), day.name, day.key, colour, legend) && marked;
    }
    if (!marked || storedStatus(program.database(), day.name, day.key) != day.status)
        state.SkipWithError("the marked day does not hold its new status");
    if (!program.dialogs().messages().isEmpty())
        state.SkipWithError(program.dialogs().messages().constLast().toStdString().c_str());
}

struct PgConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct PgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, PgResultDeleter>;

// One prepared upsert of the day's record, committed by itself (one round trip).
void bareUpsertCommitServer(benchmark::State& state, const DataSet& data)
{
    // The program's session gives the roster and the days, as for MarkDayServer.
    ProgramSession& program = session(data, ProgramSession::FileUse::Server, false);
    if (!program.ok()) {
        state.SkipWithError(program.error().toStdString().c_str());
        return;
    }
    const std::unique_ptr<PGconn, PgConnDeleter> conn(PQconnectdb(serverConninfo(data).toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn.get()));
        return;
    }
    // The conflict target is the table's unique key of person and day.
    const Result prepared(PQprepare(conn.get(), "upsert",
                                    "INSERT INTO who (myname, mydate, myinfo, mytime) VALUES ($1, $2, $3, $4) "
                                    "ON CONFLICT (lower(myname COLLATE \"C\"), lower(mydate COLLATE \"C\")) "
                                    "DO UPDATE SET myinfo = excluded.myinfo, mytime = excluded.mytime",
                                    4, nullptr));
    const Result preparedRead(PQprepare(conn.get(), "read",
                                        "SELECT myinfo FROM who WHERE lower(myname COLLATE \"C\") = "
                                        "lower($1::text COLLATE \"C\") AND lower(mydate COLLATE \"C\") = "
                                        "lower($2::text COLLATE \"C\")",
                                        2, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK || PQresultStatus(preparedRead.get()) != PGRES_COMMAND_OK) {
        state.SkipWithError(PQerrorMessage(conn.get()));
        return;
    }
    const auto storedOnServer = [&](const QByteArray& name, const QByteArray& key) {
        const char* values[] = {name.constData(), key.constData()};
        const Result read(PQexecPrepared(conn.get(), "read", 2, values, nullptr, nullptr, 0));
        return PQresultStatus(read.get()) == PGRES_TUPLES_OK && PQntuples(read.get()) == 1
                   ? QByteArray(PQgetvalue(read.get(), 0, 0)).toInt()
                   : -1;
    };
    // Other days than MarkDayServer's, chosen and read the same way.
    qint64& k = nextMark("BareUpsertCommitServer", data, 1500);
    QByteArray name, key, status;
    for (auto _ : state) {
        state.PauseTiming();
        const MarkedDay day = dayToMark(program, k++);
        name = day.name.toUtf8();
        key = day.key.toUtf8();
        status = QByteArray::number(nextStatus(storedOnServer(name, key)));
        const QByteArray time = day.date.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8();
        state.ResumeTiming();
        const char* values[] = {name.constData(), key.constData(), status.constData(), time.constData()};
        const Result done(PQexecPrepared(conn.get(), "upsert", 4, values, nullptr, nullptr, 0));
        if (PQresultStatus(done.get()) != PGRES_COMMAND_OK) {
            state.SkipWithError(PQresultErrorMessage(done.get()));
            return;
        }
    }
    if (QByteArray::number(storedOnServer(name, key)) != status)
        state.SkipWithError("the upserted day does not hold its new status");
}

} // namespace

void registerServerBenchmarks(const QList<DataSet>& sets)
{
    if (benchServer().isEmpty())
        return;
    for (const DataSet& data : sets) {
        benchmark::RegisterBenchmark(benchmarkName("MarkDayServer", data).c_str(),
                                     [data](benchmark::State& state) { markDayServer(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(benchmarkName("BareUpsertCommitServer", data).c_str(),
                                     [data](benchmark::State& state) { bareUpsertCommitServer(state, data); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

} // namespace velmora::bench
