// A child process for the crash and concurrency tests: it marks days and writes
// notes on one database and reports each change on stdout once it has returned
// (after a first line "ready" once the database is open).
//
//   attendanceworker <database> <seed> <operations> [<first day>]
//
// The changes follow workerOperation(seed, i, first day), so the parent knows exactly what
// each acknowledged change was.
#include "workeroperations.h"

#include "calendar/attendance.h"
#include "legend/legend.h"
#include "store/database.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velmora;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return 2;
    const int firstDay = args.size() == 5 ? args.at(4).toInt() : 0;
    const quint32 seed = args.at(2).toUInt();
    const int operations = args.at(3).toInt();

    Database database;
    bool failed = false;
    database.setErrorSink([&](const QString& message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
        failed = true;
    });
    QString error;
    if (!database.connect(args.at(1), workerDatabaseKey(), &error)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(error));
        return 3;
    }
    Legend legend;
    applyLegendRows(database, legend);
    std::printf("ready\n");
    std::fflush(stdout);

    for (int i = 0; i < operations && !failed; ++i) {
        const WorkerOperation op = workerOperation(seed, i, firstDay);
        if (op.kind == WorkerOperation::Mark)
            markDay(database, workerPerson(), op.dayKey, legend.colourOfStatus(QString::number(op.status)), legend);
        else
            storeDayNote(database, workerPerson(), op.dayKey, op.note);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return failed ? 4 : 0;
}
