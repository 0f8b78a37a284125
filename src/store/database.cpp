#include "database.h"

#include "cipherkey.h"
#include "logfingerprint.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStore, "velmora.store")

namespace velmora {
namespace {

// A second running copy waits this long for the file instead of failing.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kPageCacheKiB = 16 * 1024;
// More texts than the program has; a text built from a long day list is not kept
// for ever.
constexpr qsizetype kMaxKeptStatements = 64;

bool execute(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int fileSchemaVersion(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// Below this much free space a failure at start is told as a full disk.
constexpr qint64 kFullDiskBytes = 256 * 1024;

bool canWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool diskIsFull(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() < kFullDiskBytes;
}

// What is wrong with a path before the engine is asked: a name the engine or the
// system cannot take. Empty when the path is fine.
QString pathLengthProblem(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The engine also names "<file>-journal" beside the file.
    const qsizetype longest = native.size() + qsizetype(sizeof("-journal"));
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const qsizetype limit = vfs ? qsizetype(vfs->mxPathname) : qsizetype(512);
    const QString nativePath = QDir::toNativeSeparators(path);
    if (longest > limit)
        return QCoreApplication::translate(
                   "Database",
                   "数据库文件的路径太长(%1 字节,最多只能有 %2 字节):%3\n请把程序或数据放到路径较短的文件夹中。")
            .arg(QString::number(native.size()), QString::number(limit - qsizetype(sizeof("-journal"))), nativePath);
    for (const QByteArray& part : native.split('/')) {
        if (part.size() + qsizetype(sizeof("-journal")) > NAME_MAX)
            return QCoreApplication::translate("Database", "数据库文件路径中的名称太长(一个名称最多 %1 字节):%2")
                .arg(QString::number(NAME_MAX - qsizetype(sizeof("-journal"))), nativePath);
    }
    return {};
}

// The reason a connection could not be made or checked, in words the user can act on.
QString engineProblem(sqlite3* db, const QString& path)
{
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    const QString folder = QFileInfo(path).absolutePath();
    if ((code & 0xff) == SQLITE_FULL || diskIsFull(folder))
        return QCoreApplication::translate("Database",
                                           "磁盘已满,文件夹 %1 所在的磁盘没有剩余空间。请腾出空间后再打开程序(%2)")
            .arg(QDir::toNativeSeparators(folder), engineErrorText(db));
    if ((code & 0xff) == SQLITE_NOTADB) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16))
            return QCoreApplication::translate("Database", "文件不是加密的 Velmora 数据库(%1)")
                .arg(engineErrorText(db));
        return QCoreApplication::translate(
                   "Database",
                   "数据库密码不对(Velmora.ini 中保存的密码不是这个文件的密码),或者文件不是 Velmora 数据库(%1)")
            .arg(engineErrorText(db));
    }
    if ((code & 0xff) == SQLITE_CORRUPT)
        return QCoreApplication::translate("Database", "文件已损坏(%1)").arg(engineErrorText(db));
    return QCoreApplication::translate("Database", "密码不对,或者文件已损坏、不是 Velmora 数据库(%1)")
        .arg(engineErrorText(db));
}

// Checks that the open file holds the five tables with their columns. Reading
// the schema is also what fails for a wrong key or a file that is no database.
bool verifySchema(sqlite3* db, QString* problem)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        *problem = engineProblem(db, QString::fromUtf8(sqlite3_db_filename(db, "main")));
        return false;
    }
    QSet<QString> tables;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        tables.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower());
    if (rc != SQLITE_DONE) {
        *problem = engineProblem(db, QString::fromUtf8(sqlite3_db_filename(db, "main")));
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    if (tables.isEmpty()) {
        *problem = QCoreApplication::translate("Database", "文件是空的,或者不是 Velmora 数据库");
        return false;
    }
    for (const QString& table : schema::tableNames()) {
        if (!tables.contains(table)) {
            *problem =
                QCoreApplication::translate("Database", "文件中缺少数据表 %1,不是完整的 Velmora 数据库").arg(table);
            return false;
        }
        QSet<QString> columns;
        const QByteArray pragma = u"PRAGMA table_info(%1)"_s.arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, pragma.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            *problem = engineErrorText(db);
            return false;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toLower());
        sqlite3_finalize(stmt);
        for (const QString& column : schema::columnsOf(table)) {
            if (!columns.contains(column)) {
                *problem = QCoreApplication::translate("Database", "数据表 %1 缺少字段 %2,不是完整的 Velmora 数据库")
                               .arg(table, column);
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString engineErrorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QCoreApplication::translate("Database", "数据库未连接");
}

QString Database::lastErrorText() const
{
    return engineErrorText(m_db);
}

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::close()
{
    if (!m_db)
        return;
    for (sqlite3_stmt* kept : std::as_const(m_statements))
        sqlite3_finalize(kept);
    for (sqlite3_stmt* own : std::as_const(m_unkept))
        sqlite3_finalize(own);
    m_statements.clear();
    m_unkept.clear();
    m_busy.clear();
    // A copy of the file alone, made by hand after the program closed, then holds
    // every change. Another running copy may hold the file; then the "-wal" stays.
    if (!m_readOnly && sameFileAsOpened())
        checkpointWithMark(m_path, [this] { execute(m_db, u"PRAGMA wal_checkpoint(TRUNCATE)"_s); });
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    unregisterOpenConnection(m_path);
}

sqlite3_stmt* Database::statement(const QString& sql)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt* kept = m_statements.value(sql);
    if (kept && !m_busy.contains(kept)) {
        m_busy.insert(kept);
        return kept;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    m_busy.insert(prepared);
    if (kept) {
        // The kept one is being stepped by an outer sequence: this run gets its own.
        m_unkept.insert(prepared);
        return prepared;
    }
    if (m_statements.size() >= kMaxKeptStatements)
        dropIdleStatements();
    m_statements.insert(sql, prepared);
    return prepared;
}

void Database::releaseStatement(sqlite3_stmt* statement)
{
    if (!statement)
        return;
    m_busy.remove(statement);
    if (m_unkept.remove(statement)) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void Database::dropIdleStatements()
{
    for (auto it = m_statements.begin(); it != m_statements.end();) {
        if (m_busy.contains(it.value())) {
            ++it;
            continue;
        }
        sqlite3_finalize(it.value());
        it = m_statements.erase(it);
    }
}

void Database::reportError(const QString& message) const
{
    qCWarning(lcStore) << message;
    if (m_errorSink)
        m_errorSink(message);
}

bool Database::sameFileAsOpened() const
{
    struct stat now {};
    if (::stat(QFile::encodeName(m_path).constData(), &now) != 0)
        return false;
    return quint64(now.st_dev) == m_device && quint64(now.st_ino) == m_inode;
}

int Database::schemaVersion() const
{
    if (!m_db)
        return 0;
    return fileSchemaVersion(m_db);
}

bool Database::lacksSchemaSteps() const
{
    return m_db && schemaVersion() < schema::currentSchemaVersion();
}

bool Database::executeAll(const QStringList& statements)
{
    if (!m_db)
        return false;
    for (const QString& statement : statements) {
        if (!execute(m_db, statement))
            return false;
    }
    return true;
}

bool Database::hasTable(const QString& table)
{
    sqlite3_stmt* query = statement(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    if (!query)
        return false;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(query) == SQLITE_ROW;
    releaseStatement(query);
    return exists;
}

bool Database::applySchemaSteps()
{
    if (!m_db || m_readOnly || !sameFileAsOpened())
        return false;
    for (const schema::SchemaStep& step : schema::schemaSteps()) {
        if (step.version <= schemaVersion())
            continue;
        const bool done = writeTransaction([&] {
            if (step.version <= schemaVersion())
                return true; // another running copy was quicker
            if (executeAll(step.statements) && execute(m_db, u"PRAGMA user_version = %1"_s.arg(step.version)))
                return true;
            reportError(QCoreApplication::translate("Database", "数据文件未能升级到新版本的格式(第 %1 步):%2")
                            .arg(QString::number(step.version), engineErrorText(m_db)));
            return false;
        });
        if (!done)
            return false;
    }
    return true;
}

bool Database::checkWritable()
{
    if (!m_db)
        return false; // the failed connection was reported once, at start
    const QString nativePath = QDir::toNativeSeparators(m_path);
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
    if (m_inTransaction || !sqlite3_get_autocommit(m_db))
        return work();
    if (!execute(m_db, u"BEGIN IMMEDIATE"_s)) {
        reportError(
            QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(engineErrorText(m_db)));
        return false;
    }
    m_inTransaction = true;
    const bool worked = work();
    m_inTransaction = false;
    if (worked && execute(m_db, u"COMMIT"_s))
        return true;
    if (worked)
        reportError(
            QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(engineErrorText(m_db)));
    execute(m_db, u"ROLLBACK"_s);
    return false;
}

bool Database::createIfMissing(const QString& path, const QString& key, const QString& adminPasswordHash,
                               QString* error, const schema::NewFileTexts& texts)
{
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("Database", "无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Build the new file beside the real one and move it into place only when it
    // is complete, so a crash never leaves a half-made database behind.
    const QString partial = path + u".new"_s;
    QFile::remove(partial);
    sqlite3* db = nullptr;
    bool ok = openKeyed(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, key, kBusyTimeoutMs, &db) == SQLITE_OK;
    ok = ok && execute(db, u"PRAGMA journal_mode = DELETE"_s) && execute(db, u"BEGIN"_s);
    QStringList statements = schema::createStatements(adminPasswordHash, texts);
    for (const schema::SchemaStep& step : schema::schemaSteps())
        statements << step.statements;
    statements << u"PRAGMA user_version = %1"_s.arg(schema::currentSchemaVersion());
    for (const QString& statement : statements) {
        if (!ok)
            break;
        ok = execute(db, statement);
    }
    ok = ok && execute(db, u"COMMIT"_s);
    QString reason;
    if (!ok)
        reason = (db && (sqlite3_errcode(db) & 0xff) == SQLITE_FULL) || diskIsFull(folder) ? engineProblem(db, partial)
                                                                                           : engineErrorText(db);
    if (db)
        sqlite3_close_v2(db);
    if (ok && !QFile::rename(partial, path)) {
        ok = QFileInfo::exists(path); // another copy of the program was quicker
    }
    if (!ok) {
        QFile::remove(partial);
        *error = QCoreApplication::translate("Database", "无法创建数据库文件 %1(%2)")
                     .arg(QDir::toNativeSeparators(path),
                          reason.isEmpty() ? QCoreApplication::translate("Database", "无法把新文件移到这里") : reason);
    }
    return ok;
}

namespace {

// The engine's quick check of every page of the file as it reads with its "-wal".
bool quickCheck(sqlite3* db, QString* problem)
{
    sqlite3_stmt* stmt = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    const QString engineText = engineErrorText(db);
    sqlite3_finalize(stmt);
    if (result == u"ok"_s)
        return true;
    *problem = QCoreApplication::translate(
                   "Database", "文件与它旁边的 -wal 文件不相符或已损坏(%1)。-wal 文件可能来自另一个文件或更早的运行;"
                               "请把这两个文件另存备份后再处理")
                   .arg(result.isEmpty() ? engineText : result);
    return false;
}

// Opens the file with the key and checks it. Returns the connection, or nullptr
// with the problem; a failed connection is closed without touching the file.
sqlite3* openChecked(const QString& path, const QString& key, int flags, QString* problem)
{
    sqlite3* db = nullptr;
    // Never SQLITE_OPEN_CREATE: an existing file is opened as it is or not at all.
    // Wait for a second running copy before anything is read, also while it
    // switches the journal mode at its own start.
    const int opened = openKeyed(path, flags, key, kBusyTimeoutMs, &db);
    if (opened != SQLITE_OK) {
        *problem = engineProblem(db, path);
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (!verifySchema(db, problem)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// Whether the file reads as sound without the "-wal" beside it: read as a file
// that nothing changes, which leaves the log out.
bool soundWithoutLog(const QString& path, const QString& key)
{
    const QString alone = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) + u"?immutable=1"_s;
    QString problem;
    sqlite3* db = openChecked(alone, key, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &problem);
    const bool sound = db && quickCheck(db, &problem);
    sqlite3_close_v2(db);
    return sound;
}

// Sets the log beside the file aside, and says so in *notice.
bool setLogAsideAndSay(const QString& path, QString* notice, QString* problem)
{
    const QString aside = setLogAside(path, problem);
    if (aside.isEmpty())
        return false;
    *notice = QCoreApplication::translate(
                  "Database",
                  "数据库文件 %1 旁边的日志文件(-wal)不是这个文件的:文件是在上次程序意外退出之后换进来的。\n"
                  "日志里的改动属于原来的文件,没有并入这个文件;日志已改名保留为 %2。\n"
                  "数据库文件按换进来时的样子打开。")
                  .arg(QDir::toNativeSeparators(path), QFileInfo(aside).fileName());
    qCWarning(lcStore) << *notice;
    return true;
}

} // namespace

bool Database::connect(const QString& path, const QString& key, QString* error)
{
    if (m_db)
        return true;
    const QString nativePath = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& problem) {
        *error = QCoreApplication::translate("Database", "无法打开数据库文件 %1:%2。\n文件未作任何改动。")
                     .arg(nativePath, problem);
        return false;
    };
    if (const QString tooLong = pathLengthProblem(path); !tooLong.isEmpty())
        return fail(tooLong);
    if (!QFileInfo::exists(path)) {
        *error = QCoreApplication::translate("Database", "找不到数据库文件 %1").arg(nativePath);
        return false;
    }
    const QString shm = path + u"-shm"_s;
    if (QFileInfo::exists(shm) && !canWrite(shm))
        return fail(QCoreApplication::translate("Database",
                                                "共享文件 %1 不能写入(只读或被写保护)。请关闭其他正在运行的 Velmora,"
                                                "再让这个文件可以写入或删除它")
                        .arg(QDir::toNativeSeparators(shm)));

    // First a connection that cannot write, which also never brings a "-wal" into
    // the file when it closes: a file that fails the check is left byte for byte
    // as it was.
    const QString folder = QFileInfo(path).absolutePath();
    const QString wal = path + u"-wal"_s;
    QString problem;
    m_openNotice.clear();
    // A log written against another file (this one was copied in after a
    // killed run) is never applied: its pages would overwrite newer ones.
    // A log another open connection writes to is live: the engine shares it.
    const bool logLive = QFileInfo(wal).size() > 0 && logInUse(path);
    const LogOwner logOwner = QFileInfo(wal).size() > 0 && !logLive ? leftLogOwner(path) : LogOwner::ThisFile;
    if (logOwner == LogOwner::AnotherFile && !setLogAsideAndSay(path, &m_openNotice, &problem))
        return fail(problem);
    bool walHoldsChanges = QFileInfo(wal).size() > 0;
    // In a folder that cannot be written the engine cannot make its "-shm"; a file
    // without pending "-wal" changes is then read as a file nobody changes.
    const bool folderWritable = canWrite(folder);
    const QString readerPath = folderWritable || walHoldsChanges
                                   ? path
                                   : QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) + u"?immutable=1"_s;
    sqlite3* reader = openChecked(readerPath, key, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &problem);
    // Pages in a "-wal" belong to whatever file was there when it was written: a
    // file copied in by hand beside a killed run's "-wal" of another file reads
    // as damaged with it. When the file alone is sound the log is set aside; else
    // both are left alone instead of having those pages written into the file.
    if (walHoldsChanges && (!reader || !quickCheck(reader, &problem))) {
        sqlite3_close_v2(reader);
        reader = nullptr;
        if (logOwner == LogOwner::Unknown && !logLive && soundWithoutLog(path, key) &&
            setLogAsideAndSay(path, &m_openNotice, &problem)) {
            walHoldsChanges = false;
            reader = openChecked(path, key, SQLITE_OPEN_READONLY, &problem);
        }
    }
    if (!reader)
        return fail(problem);

    // A file a newer version of the program has changed may hold what this one
    // does not know how to keep right: it is shown, never written.
    const int version = fileSchemaVersion(reader);
    const bool fromNewerVersion = version > schema::currentSchemaVersion();
    const bool writable = !fromNewerVersion && canWrite(path) && folderWritable &&
                          (!QFileInfo::exists(wal) || canWrite(wal));
    sqlite3* db = reader;
    if (writable) {
        sqlite3_close_v2(reader);
        db = openChecked(path, key, SQLITE_OPEN_READWRITE, &problem);
        if (!db)
            return fail(problem);
        // Every change is on disk when its commit returns; WAL keeps a second
        // running copy readable while this one writes.
        if (!execute(db, u"PRAGMA journal_mode = WAL"_s) || !execute(db, u"PRAGMA synchronous = FULL"_s)) {
            problem = engineProblem(db, path);
            sqlite3_close_v2(db);
            return fail(problem);
        }
        // Changes a killed run left in the "-wal" go into the file now, so that a
        // copy of the file alone holds them.
        checkpointWithMark(path, [db] { execute(db, u"PRAGMA wal_checkpoint(TRUNCATE)"_s); });
        markCheckpointsOf(db);
    }
    // The engine's default 2 MB of pages would not even hold the inner pages of a
    // file with years of records for many people, so every look-up would read and
    // decrypt them again. 16 MB keeps them and the shown person's pages.
    execute(db, u"PRAGMA cache_size = -%1"_s.arg(kPageCacheKiB));
    struct stat opened {};
    if (::stat(QFile::encodeName(path).constData(), &opened) == 0) {
        m_device = quint64(opened.st_dev);
        m_inode = quint64(opened.st_ino);
    }
    m_db = db;
    m_path = path;
    registerOpenConnection(path);
    m_readOnly = !writable;
    if (fromNewerVersion) {
        *error = QCoreApplication::translate(
                     "Database",
                     "数据库文件 %1 已被更新版本的 Velmora 使用过(文件格式 %2,这个版本只认识到 %3),"
                     "这个版本不能安全地修改它。\n"
                     "程序只能用来查看考勤记录;要保存修改,请安装新版本的 Velmora。")
                     .arg(nativePath, QString::number(version), QString::number(schema::currentSchemaVersion()));
    } else if (m_readOnly) {
        *error = QCoreApplication::translate(
                     "Database",
                     "数据库文件 %1 是只读的(文件、所在的文件夹或磁盘被写保护),修改不能保存。\n"
                     "程序只能用来查看考勤记录;要保存修改,请让这个文件和它所在的文件夹可以写入,然后重新打开程序。")
                     .arg(nativePath);
    }
    return true;
}

bool Database::connectReadOnly(const QString& path, const QString& key, QString* error)
{
    if (m_db)
        return true;
    const QString nativePath = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        *error = QCoreApplication::translate("Database", "找不到数据库文件 %1").arg(nativePath);
        return false;
    }
    sqlite3* db = nullptr;
    if (openKeyed(path, SQLITE_OPEN_READONLY, key, kBusyTimeoutMs, &db) != SQLITE_OK) {
        *error =
            QCoreApplication::translate("Database", "无法打开数据库文件 %1:%2").arg(nativePath, engineErrorText(db));
        sqlite3_close_v2(db);
        return false;
    }
    QString problem;
    if (!verifySchema(db, &problem)) {
        *error = QCoreApplication::translate("Database", "无法打开数据库文件 %1:%2。\n文件未作任何改动。")
                     .arg(nativePath, problem);
        sqlite3_close_v2(db);
        return false;
    }
    execute(db, u"PRAGMA cache_size = -%1"_s.arg(kPageCacheKiB));
    m_db = db;
    m_path = path;
    // A write through this connection is refused as one to a read-only file,
    // not as one to a file that was replaced.
    m_readOnly = true;
    registerOpenConnection(path);
    return true;
}

} // namespace velmora
