/*
 * Implements Database, which sends every read and write through one Engine: either the encrypted
 * SQLite file (SqlCipherEngine, also reachable through the non-owning m_file) or a PostgreSQL
 * server (PgEngine, with m_file null). connect, connectReadOnly and connectServer each set up the
 * engine once; called again while connected, they return true and change nothing. Each write goes
 * through writeTransaction, which first asks checkWritable whether the connection is open,
 * writable, still connected, and whether the path still names the file opened, judged by device
 * and inode. Failures reach the error sink through reportError, and a dropped server connection is
 * told once per drop by comparing the connection's loss count with m_lossesTold.
 */
#include "database.h"

#include "cipherfile.h"
#include "logfingerprint.h"
#include "pgconnection.h"
#include "pgengine.h"
#include "pgschema.h"
#include "schema.h"
#include "sqlcipherengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStore, "velmora.store")

namespace velmora {

QString Database::lastErrorText() const
{
    return m_engine ? m_engine->lastErrorText() : QCoreApplication::translate("Database", "数据库未连接");
}

sqlite3* Database::handle() const
{
    return m_file ? m_file->handle() : nullptr;
}

sqlite3_stmt* Database::statement(const QString& sql)
{
    return m_file ? m_file->statement(sql) : nullptr;
}

void Database::releaseStatement(sqlite3_stmt* statement)
{
    if (m_file)
        m_file->releaseStatement(statement);
}

void Database::adopt(sqlite3* connection)
{
    // m_file is taken before ownership moves into m_engine, so it aliases the same object; this
    // non-null alias is how the file-only paths tell the file apart from a server.
    auto engine = std::make_unique<SqlCipherEngine>(connection);
    m_file = engine.get();
    m_engine = std::move(engine);
}

void Database::open(std::unique_ptr<Engine> engine)
{
    // The old engine is closed first and all per-connection state is reset, so m_serverName must
    // be set after this call, as connectServer does.
    close();
    m_engine = std::move(engine);
    m_file = nullptr;
    m_path.clear();
    m_serverName.clear();
    m_readOnly = false;
    m_openNotice.clear();
    m_lossesTold = 0;
}

bool Database::connectServer(const QString& conninfo, QString* error, OtherPcsChanges otherPcsChanges)
{
    // An already connected database keeps its engine and never reads conninfo.
    if (m_engine)
        return true;
    auto connection = std::make_unique<PgConnection>();
    if (!connection->open(conninfo, error))
        return false;
    const QString server = connection->serverName();
    const int version = pgschema::schemaVersion(*connection);
    // A negative version means the version query itself failed; 0 means the server has no Velmora
    // tables.
    if (version < 0) {
        *error = connection->lastError();
        return false;
    }
    if (version == 0) {
        *error = QCoreApplication::translate("Database",
                                             "数据库服务器 %1 上还没有 Velmora 的表。请管理员先运行 "
                                             "velmora server init --server 连接串")
                     .arg(server);
        return false;
    }
    auto engine = std::make_unique<PgEngine>(std::move(connection));
    // Listening is set up before open(), so a failure leaves the database unconnected, and the
    // engine and its connection are destroyed on return.
    if (otherPcsChanges == OtherPcsChanges::Followed && !engine->listenForChanges()) {
        *error = engine->lastErrorText();
        return false;
    }
    open(std::move(engine));
    m_serverName = server;
    // A newer schema still opens: true comes back with *error set, so callers must show *error on
    // success too.
    if (version > pgschema::kServerSchemaVersion) {
        m_readOnly = true;
        *error = QCoreApplication::translate("Database",
                                             "数据库服务器 %1 上的表是更新版本的程序建的,这个版本只能查看,不能修改。"
                                             "请安装新版本的程序。")
                     .arg(server);
    }
    return true;
}

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::close()
{
    if (!m_engine)
        return;
    if (m_file) {
        // A copy of the file alone, made by hand after the program closed, then
        // holds every change. Another running copy may hold the file; then the
        // "-wal" stays.
        if (!m_readOnly && sameFileAsOpened())
            checkpointWithMark(m_path, [this] { m_file->checkpoint(); });
        m_file = nullptr;
        m_engine.reset();
        // m_path is kept after close, so filePath() still names the last file.
        unregisterOpenConnection(m_path);
        return;
    }
    m_engine.reset();
    m_serverName.clear();
}

void Database::reportError(const QString& message) const
{
    qCWarning(lcStore) << message;
    // Whatever fails while the connection is lost fails for that one reason.
    if (isConnectionLost()) {
        reportConnectionLost();
        return;
    }
    if (m_errorSink)
        m_errorSink(message);
}

PgEngine* Database::serverEngine() const
{
    // dynamic_cast yields nullptr for any engine that is not a PgEngine; the m_file test skips it
    // for the file.
    return m_file ? nullptr : dynamic_cast<PgEngine*>(m_engine.get());
}

bool Database::isConnectionLost() const
{
    const PgEngine* server = serverEngine();
    return server && server->isLost();
}

void Database::reportConnectionLost() const
{
    // The connection counts its drops. With losses 2 and m_lossesTold 1, the drop is told and
    // m_lossesTold becomes 2, so a second call returns at once; m_lossesTold is mutable so this
    // const method can record it.
    if (!isConnectionLost() || serverEngine()->connection().losses() == m_lossesTold)
        return;
    m_lossesTold = serverEngine()->connection().losses();
    QString message = serverEngine()->connection().lossText() +
                      QCoreApplication::translate("Database", "\n\n断开时正在保存的修改和断开之后的修改都没有保存。");
    if (m_reconnectingInBackground)
        message += QCoreApplication::translate("Database", "程序正在后台重新连接,连上后会自动刷新显示的内容。");
    qCWarning(lcStore) << message;
    if (m_errorSink)
        m_errorSink(message);
}

bool Database::reconnectServer(QString* error, int timeoutSeconds)
{
    PgEngine* server = serverEngine();
    if (!server)
        return false;
    if (!server->isLost())
        return true;
    // Inside a write transaction this returns false without setting *error.
    if (m_inTransaction)
        return false;
    if (!server->reconnect(error, timeoutSeconds))
        return false;
    qCInfo(lcStore) << "connected to" << m_serverName << "again";
    return true;
}

void Database::startReconnectingServer(int timeoutSeconds)
{
    PgEngine* server = serverEngine();
    if (!server || !server->isLost())
        return;
    // The lambda reads m_inTransaction when the connection calls it, not now; it captures this, so
    // the Database must outlive the attempt.
    server->connection().startReconnect(timeoutSeconds, [this] { return !m_inTransaction; });
}

bool Database::sameFileAsOpened() const
{
    if (!m_file)
        return true; // a server's data has no file to be swapped
    struct stat now {};
    // A path that no longer stats (deleted, unreachable) counts as another file.
    if (::stat(QFile::encodeName(m_path).constData(), &now) != 0)
        return false;
    return quint64(now.st_dev) == m_device && quint64(now.st_ino) == m_inode;
}

int Database::schemaVersion() const
{
    return m_engine ? m_engine->schemaVersion() : 0;
}

bool Database::lacksSchemaSteps() const
{
    // False without an engine, so an unconnected database never asks for steps.
    return m_engine && schemaVersion() < schema::currentSchemaVersion();
}

bool Database::executeAll(const QStringList& statements)
{
    if (!m_engine)
        return false;
    for (const QString& statement : statements) {
        if (!m_engine->executeOnce(statement))
            return false;
    }
    return true;
}

bool Database::hasTable(const QString& table)
{
    return m_engine && m_engine->hasTable(table);
}

bool Database::applySchemaSteps()
{
    if (!m_engine || m_readOnly || !sameFileAsOpened())
        return false;
    // On a server nothing runs here; true only when its tables are already at the current version.
    if (!m_file)
        return !lacksSchemaSteps(); // a server's tables are made whole by `velmora server init`
    for (const schema::SchemaStep& step : schema::schemaSteps()) {
        // This cheap check skips steps already done; the one inside the transaction repeats it
        // under the write lock.
        if (step.version <= schemaVersion())
            continue;
        const bool done = writeTransaction([&] {
            // Example: the file is at 3 and step 4 is next; another running copy applies 4 before
            // the lock is taken, so this check sees 4 and returns true without running it again.
            if (step.version <= schemaVersion())
                return true; // another running copy was quicker
            if (executeAll(step.statements) && m_engine->setSchemaVersion(step.version))
                return true;
            reportError(QCoreApplication::translate("Database", "数据文件未能升级到新版本的格式(第 %1 步):%2")
                            .arg(QString::number(step.version), m_engine->lastErrorText()));
            return false;
        });
        // The first failed step stops the run; the later steps wait for the next start.
        if (!done)
            return false;
    }
    return true;
}

bool Database::checkWritable()
{
    if (!m_engine)
        return false; // the failed connection was reported once, at start
    const QString nativePath = QDir::toNativeSeparators(m_path);
    if (isConnectionLost()) {
        // Only the first refused write after a drop gets the full drop message; each later one
        // gets the short refusal.
        if (serverEngine()->connection().losses() != m_lossesTold) {
            reportConnectionLost();
        } else {
            const QString refused =
                QCoreApplication::translate("Database", "没有连接到数据库服务器 %1,这次修改没有保存。").arg(m_serverName) +
                (m_reconnectingInBackground
                     ? QCoreApplication::translate("Database", "程序正在后台重新连接,连上后请再做一次。")
                     : QString());
            qCWarning(lcStore) << refused;
            if (m_errorSink)
                m_errorSink(refused);
        }
        return false;
    }
    // Read-only on a server means newer tables, so the message names the server, not a file.
    if (m_readOnly && !m_file) {
        reportError(QCoreApplication::translate("Database", "数据库服务器 %1 上的数据只能查看,不能修改。这次修改没有保存。")
                        .arg(m_serverName));
        return false;
    }
    if (m_readOnly) {
        reportError(QCoreApplication::translate("Database", "数据库文件 %1 是只读的,不能保存修改。这次修改没有保存。")
                        .arg(nativePath));
        return false;
    }
    if (!sameFileAsOpened()) {
        reportError(QCoreApplication::translate(
                        "Database",
                        "数据库文件 %1 已被删除或换成了另一个文件(可能是同步或备份软件所为)。这次修改没有保存;"
                        "请关闭程序后重新打开。")
                        .arg(nativePath));
        return false;
    }
    return true;
}

bool Database::writeTransaction(const std::function<bool()>& work)
{
    if (!checkWritable())
        return false;
    // A part of the transaction already running: one of writeTransaction's own,
    // or one a tool (the benchmarks' file writer) began on the connection.
    if (m_inTransaction || m_engine->inTransaction())
        return work();
    if (!m_engine->beginWrite()) {
        reportError(QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1")
                        .arg(m_engine->lastErrorText()));
        return false;
    }
    // The flag stays set while work runs, so nested calls join this transaction and
    // reconnectServer refuses to swap the connection.
    m_inTransaction = true;
    const bool worked = work();
    m_inTransaction = false;
    if (worked && m_engine->commit())
        return true;
    // A failed commit is reported here; when work returns false, it is expected to have reported
    // its own reason.
    if (worked)
        reportError(QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1")
                        .arg(m_engine->lastErrorText()));
    m_engine->rollback();
    return false;
}

bool Database::createIfMissing(const QString& path, const QString& key, const QString& adminPasswordHash,
                               QString* error, const schema::NewFileTexts& texts)
{
    // An existing file is never touched, even one that will not open, and counts as success.
    if (QFileInfo::exists(path))
        return true;
    QStringList statements = schema::createStatements(adminPasswordHash, texts);
    // The new file gets every schema step's statements and is stamped at the current version, so
    // applySchemaSteps finds nothing to do on it.
    for (const schema::SchemaStep& step : schema::schemaSteps())
        statements << step.statements;
    return createCipherFile(path, key, statements, schema::currentSchemaVersion(), error);
}

bool Database::connect(const QString& path, const QString& key, QString* error)
{
    if (m_engine)
        return true;
    CipherFileOpening opening;
    sqlite3* connection = openCipherFile(path, key, &opening, error);
    // The notice is kept even when the open fails, so the caller can still show what was set
    // aside.
    m_openNotice = opening.notice;
    if (!connection)
        return false;
    struct stat opened {};
    if (::stat(QFile::encodeName(path).constData(), &opened) == 0) {
        m_device = quint64(opened.st_dev);
        m_inode = quint64(opened.st_ino);
    }
    adopt(connection);
    m_path = path;
    registerOpenConnection(path);
    // opening.readOnly is set for a file that passed the check but cannot be written.
    m_readOnly = opening.readOnly;
    return true;
}

bool Database::connectReadOnly(const QString& path, const QString& key, QString* error)
{
    if (m_engine)
        return true;
    sqlite3* connection = openCipherFileReadOnly(path, key, error);
    if (!connection)
        return false;
    adopt(connection);
    m_path = path;
    // A write through this connection is refused as one to a read-only file,
    // not as one to a file that was replaced.
    m_readOnly = true;
    registerOpenConnection(path);
    return true;
}

} // namespace velmora
