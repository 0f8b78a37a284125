#include "database.h"

#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <sqlcipher/sqlite3.h>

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

bool applyKey(sqlite3* db, const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    return sqlite3_key(db, utf8.constData(), int(utf8.size())) == SQLITE_OK;
}

// Checks that the open file holds the five tables with their columns. Reading
// the schema is also what fails for a wrong key or a file that is no database.
bool verifySchema(sqlite3* db, QString* problem)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        *problem = u"密码不对,或者文件已损坏、不是 Velmora 数据库(%1)"_s.arg(engineErrorText(db));
        return false;
    }
    QSet<QString> tables;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        tables.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower());
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *problem = u"密码不对,或者文件已损坏、不是 Velmora 数据库(%1)"_s.arg(engineErrorText(db));
        return false;
    }
    if (tables.isEmpty()) {
        *problem = u"文件是空的,或者不是 Velmora 数据库"_s;
        return false;
    }
    for (const QString& table : schema::tableNames()) {
        if (!tables.contains(table)) {
            *problem = u"文件中缺少数据表 %1,不是完整的 Velmora 数据库"_s.arg(table);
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
                *problem = u"数据表 %1 缺少字段 %2,不是完整的 Velmora 数据库"_s.arg(table, column);
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString engineErrorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"数据库未连接"_s;
}

Database::Database() = default;

Database::~Database()
{
    dropStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
}

sqlite3_stmt* Database::statement(const QString& sql)
{
    if (!m_db)
        return nullptr;
    if (sqlite3_stmt* kept = m_statements.value(sql))
        return kept;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    if (m_statements.size() >= kMaxKeptStatements)
        dropStatements();
    m_statements.insert(sql, prepared);
    return prepared;
}

void Database::releaseStatement(sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void Database::dropStatements()
{
    for (sqlite3_stmt* kept : std::as_const(m_statements))
        sqlite3_finalize(kept);
    m_statements.clear();
}

void Database::reportError(const QString& message) const
{
    qCWarning(lcStore) << message;
    if (m_errorSink)
        m_errorSink(message);
}

bool Database::createIfMissing(const QString& path, const QString& key, const QString& adminPasswordHash,
                               QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = u"无法创建文件夹 %1"_s.arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Build the new file beside the real one and move it into place only when it
    // is complete, so a crash never leaves a half-made database behind.
    const QString partial = path + u".new"_s;
    QFile::remove(partial);
    sqlite3* db = nullptr;
    const QByteArray partialUtf8 = partial.toUtf8();
    bool ok =
        sqlite3_open_v2(partialUtf8.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && applyKey(db, key);
    ok = ok && execute(db, u"PRAGMA journal_mode = DELETE"_s) && execute(db, u"BEGIN"_s);
    for (const QString& statement : schema::createStatements(adminPasswordHash)) {
        if (!ok)
            break;
        ok = execute(db, statement);
    }
    ok = ok && execute(db, u"COMMIT"_s);
    const QString reason = engineErrorText(db);
    if (db)
        sqlite3_close_v2(db);
    if (ok && !QFile::rename(partial, path)) {
        ok = QFileInfo::exists(path); // another copy of the program was quicker
    }
    if (!ok) {
        QFile::remove(partial);
        *error = u"无法创建数据库文件 %1(%2)"_s.arg(QDir::toNativeSeparators(path), reason);
    }
    return ok;
}

bool Database::connect(const QString& path, const QString& key, QString* error)
{
    if (m_db)
        return true;
    const QString nativePath = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        *error = u"找不到数据库文件 %1"_s.arg(nativePath);
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray pathUtf8 = path.toUtf8();
    // Never SQLITE_OPEN_CREATE: an existing file is opened as it is or not at all.
    if (sqlite3_open_v2(pathUtf8.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = u"无法打开数据库文件 %1:%2"_s.arg(nativePath, engineErrorText(db));
        sqlite3_close_v2(db);
        return false;
    }
    // Wait for a second running copy before anything is read, also while it
    // switches the journal mode at its own start.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    QString problem;
    if (!applyKey(db, key) || !verifySchema(db, &problem)) {
        *error = u"无法打开数据库文件 %1:%2。\n文件未作任何改动。"_s.arg(nativePath, problem);
        sqlite3_close_v2(db);
        return false;
    }
    // Every change is on disk when its commit returns; WAL keeps a second running
    // copy readable while this one writes.
    execute(db, u"PRAGMA journal_mode = WAL"_s);
    execute(db, u"PRAGMA synchronous = FULL"_s);
    // The engine's default 2 MB of pages would not even hold the inner pages of a
    // file with years of records for many people, so every look-up would read and
    // decrypt them again. 16 MB keeps them and the shown person's pages.
    execute(db, u"PRAGMA cache_size = -%1"_s.arg(kPageCacheKiB));
    // A file that cannot take the index (read-only, full disk) still opens: the
    // look-ups then only take longer.
    for (const QString& statement : schema::addedIndexStatements())
        execute(db, statement);
    m_db = db;
    m_path = path;
    return true;
}

} // namespace velmora
