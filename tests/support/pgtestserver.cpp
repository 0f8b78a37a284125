/*
 * Builds a throw-away PostgreSQL cluster in a temporary folder: the constructor makes the folder,
 * hands it to the postgres account when run as root, runs initdb on its data subfolder and then
 * calls start(). Every server tool goes through runTool, which runs it as postgres under runuser
 * when the process is root and directly otherwise, and merges its output into one string. Failures
 * are written to m_problem. m_running follows the last successful start() or stop(), and the
 * destructor uses it to decide whether to shut the server down. SQL reaches the server through
 * psql over the socket that conninfo names.
 */
#include "pgtestserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Each tool path is this folder with the tool's name appended.
const QString kBinFolder = u"/usr/lib/postgresql/15/bin/"_s;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Gives the folder to the "postgres" account (root only).
bool handToPostgres(const QString& path, QString* problem)
{
    // getpwnam gives null when the system has no such account.
    const passwd* account = ::getpwnam("postgres");
    if (!account) {
        *problem = u"no \"postgres\" account to run the server as"_s;
        return false;
    }
    // initdb, run as postgres, must be able to create the data folder inside this root-made
    // folder.
    if (::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
        *problem = u"cannot give %1 to the postgres account"_s.arg(path);
        return false;
    }
    return true;
}

} // namespace

// QTemporaryDir replaces the XXXXXX with a unique name, so clusters made at the same time get
// separate folders and so separate sockets, even on the same port.
PgTestServer::PgTestServer() : m_dir(QDir::tempPath() + u"/velmora-pg-XXXXXX"_s)
{
    if (!m_dir.isValid()) {
        m_problem = u"cannot make a temporary folder: "_s + m_dir.errorString();
        return;
    }
    if (runningAsRoot() && !handToPostgres(m_dir.path(), &m_problem))
        return;
    const QString data = dataFolder();
    QString output;
    // --no-sync skips flushing the new cluster to disk. trust lets local connections in without a
    // password.
    if (!runTool(u"initdb"_s,
                 {u"--no-sync"_s, u"-D"_s, data, u"-A"_s, u"trust"_s, u"-U"_s, superuser(), u"--encoding=UTF8"_s,
                  u"--locale=C"_s},
                 &output)) {
        m_problem = u"initdb failed: "_s + output;
        return;
    }
    // start() records its own outcome in m_running and m_problem, which isRunning() and problem()
    // report.
    start();
}

bool PgTestServer::start()
{
    // No TCP at all: the socket in our own folder is the only way in. Durability
    // is of no use to a cluster that lives for one test.
    const QString options = u"-c listen_addresses='' -c unix_socket_directories='%1' -c port=%2 -c fsync=off "
                            u"-c synchronous_commit=off -c full_page_writes=off"_s.arg(m_dir.path())
                                .arg(port());
    QString output;
    // -w waits until the server accepts connections, for up to 60 s. The server writes its own
    // messages to the -l file, which is why the log is appended to the problem.
    if (!runTool(u"pg_ctl"_s,
                 {u"-w"_s, u"-t"_s, u"60"_s, u"-D"_s, dataFolder(), u"-l"_s, m_dir.path() + u"/server.log"_s, u"-o"_s,
                  options, u"start"_s},
                 &output)) {
        m_problem = u"pg_ctl start failed: "_s + output + u"\n"_s + log();
        return false;
    }
    // This is set only after pg_ctl has reported that the server is up.
    m_running = true;
    return true;
}

bool PgTestServer::stop()
{
    QString output;
    // Fast mode ends client sessions and then shuts down cleanly. -w waits until the server is
    // down before m_running is cleared, so a start() that follows does not overlap the old server.
    if (!runTool(u"pg_ctl"_s, {u"-w"_s, u"-D"_s, dataFolder(), u"-m"_s, u"fast"_s, u"stop"_s}, &output)) {
        m_problem = u"pg_ctl stop failed: "_s + output;
        return false;
    }
    m_running = false;
    return true;
}

PgTestServer::~PgTestServer()
{
    if (m_running) {
        QString output;
        // Immediate mode skips a clean shutdown, which is enough for a cluster whose folder m_dir
        // removes right after this body. A destructor has nowhere to report the result.
        runTool(u"pg_ctl"_s, {u"-D"_s, dataFolder(), u"-m"_s, u"immediate"_s, u"stop"_s}, &output);
    }
}

bool PgTestServer::runTool(const QString& tool, const QStringList& arguments, QString* output, int timeoutMs) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    // runuser -u postgres -- runs the tool as the account that owns the cluster.
    if (runningAsRoot())
        process.start(u"runuser"_s, QStringList{u"-u"_s, u"postgres"_s, u"--"_s, kBinFolder + tool} + arguments);
    else
        process.start(kBinFolder + tool, arguments);
    if (!process.waitForStarted()) {
        *output = process.errorString();
        return false;
    }
    // On a timeout the process is killed and waited for, so it does not outlive the QProcess. The
    // output read so far is kept.
    const bool finished = process.waitForFinished(timeoutMs);
    *output = QString::fromUtf8(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished();
        *output += u"\n(did not finish in time)"_s;
        return false;
    }
    // A crash counts as failure even when its exit code reads zero.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PgTestServer::conninfo(const QString& database, const QString& user) const
{
    // A host that starts with a slash is a socket folder to libpq, so no TCP is used. The
    // two-argument arg() fills %3 and %4 in one pass, so a percent sign inside the database name
    // is not replaced again. An empty user falls back to the superuser.
    return u"host=%1 port=%2 dbname=%3 user=%4"_s.arg(m_dir.path())
        .arg(port())
        .arg(database, user.isEmpty() ? superuser() : user);
}

bool PgTestServer::runSql(const QString& database, const QString& sql, QString* error) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -X skips the user's psqlrc file. ON_ERROR_STOP=1 makes psql exit non-zero at the first
    // failing statement. psql connects as the superuser through conninfo, so it needs no runuser.
    process.start(kBinFolder + u"psql"_s,
                  {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s, conninfo(database), u"-c"_s, sql});
    const bool finished = process.waitForStarted() && process.waitForFinished(60000);
    const QString output = QString::fromUtf8(process.readAll());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = u"psql failed on %1: %2"_s.arg(sql, output.isEmpty() ? process.errorString() : output);
        return false;
    }
    return true;
}

bool PgTestServer::createDatabase(const QString& name, QString* error) const
{
    // The name is double-quoted, so its case is kept.
    return runSql(u"postgres"_s, u"CREATE DATABASE \"%1\""_s.arg(name), error);
}

bool PgTestServer::createLoginRole(const QString& name, const QStringList& memberOf, QString* error) const
{
    QString sql = u"CREATE ROLE \"%1\" LOGIN"_s.arg(name);
    // The group role names are joined as given, without quotes.
    if (!memberOf.isEmpty())
        sql += u" IN ROLE "_s + memberOf.join(u", "_s);
    return runSql(u"postgres"_s, sql, error);
}

QString PgTestServer::log() const
{
    QFile file(m_dir.path() + u"/server.log"_s);
    // When there is no log, for example because the server never started, the result is an empty
    // string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace velmora
