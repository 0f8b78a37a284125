// velmora-pgserver: a PostgreSQL server of the benchmarks' own, for as long as
// its standard input stays open.
//
// Starts a new cluster in a temporary folder, reachable only through a Unix
// socket there, prints one line with the libpq connection string of its
// superuser (without a database), waits for the end of its standard input and
// stops and removes the cluster. bench_server.py holds it open for its run.
// The cluster runs with fsync and synchronous_commit off, as the tests' does:
// the program and every baseline measured on it share those settings.

#include "pgtestserver.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    velmora::PgTestServer server;
    if (!server.isRunning()) {
        err << "velmora-pgserver: " << server.problem() << Qt::endl;
        return 1;
    }
    out << QStringLiteral("host=%1 port=%2 user=%3").arg(server.socketFolder()).arg(server.port()).arg(server.superuser())
        << Qt::endl;
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
