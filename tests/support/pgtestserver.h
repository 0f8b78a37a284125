#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmora {

// A PostgreSQL 15 server of a test's own: a new cluster in a temporary folder,
// reachable only through a Unix socket in that folder (no TCP port), with trust
// authentication. Started by the constructor, stopped and removed by the
// destructor. Run as root, the cluster belongs to the "postgres" account, which
// the server refuses to run as root otherwise.
//
// A test checks isRunning() (with problem() as the message) and fails when the
// server did not start: a test of the server never passes without one.
class PgTestServer {
public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    bool isRunning() const { return m_running; }
    // Stops the server as an administrator's shutdown does (connected clients
    // are told and cut off) and starts it again on the same socket and data,
    // for tests of a connection that drops while the program runs. False with
    // problem() set when the tool fails.
    bool stop();
    bool start();
    // Why the server is not running, with the tool's output.
    QString problem() const { return m_problem; }

    // The folder of the server's socket, and the port that names the socket in it.
    QString socketFolder() const { return m_dir.path(); }
    int port() const { return 5432; }
    // The superuser the cluster was made with.
    QString superuser() const { return QStringLiteral("postgres"); }

    // A libpq connection string for `database` as `user` (the superuser by default).
    QString conninfo(const QString& database = QStringLiteral("postgres"), const QString& user = {}) const;

    // Runs SQL as the superuser through psql, stopping at the first error; false
    // with psql's message in *error when it fails.
    bool runSql(const QString& database, const QString& sql, QString* error) const;
    // A new empty database.
    bool createDatabase(const QString& name, QString* error) const;
    // A login role without password (the cluster trusts its socket), member of
    // the given group roles.
    bool createLoginRole(const QString& name, const QStringList& memberOf, QString* error) const;
    // The server's log so far.
    QString log() const;

private:
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data"); }
    // Runs a tool of the server's installation as the cluster's owner.
    bool runTool(const QString& tool, const QStringList& arguments, QString* output, int timeoutMs = 60000) const;

    QTemporaryDir m_dir;
    bool m_running = false;
    QString m_problem;
};

} // namespace velmora
