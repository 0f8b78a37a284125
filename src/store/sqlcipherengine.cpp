#include "store/sqlcipherengine.h"

#include "store/database.h"

#include <QCoreApplication>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// More texts than the program has; a text built from a long day list is not kept
// for ever.
constexpr qsizetype kMaxKeptStatements = 64;
// The page cache of a long run of writes: an import touches the table and its
// indexes all over, and 64 MiB keeps them from being written out and read back
// again and again before the commit.
constexpr int kBulkCacheKiB = 64 * 1024;

bool bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
        return sqlite3_bind_int64(stmt, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        if (value.isNull())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        // UTF-8 already, and the caller's list outlives the run: no copy.
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC) == SQLITE_OK;
    }
    default: {
        if (value.isNull())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// A row of a statement being stepped.
class SqliteRow final : public EngineRow {
public:
    explicit SqliteRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        default:
            return utf8Text(column);
        }
    }
    QString text(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QString::number(qint64(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column)).toString();
        default:
            return utf8Text(column);
        }
    }
    qint64 number(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    QByteArrayView bytes(int column) const override
    {
        // The text first, then its length: the conversion to text sets the length.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
    }

private:
    QString utf8Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
    }

    sqlite3_stmt* m_stmt;
};

} // namespace

QString engineErrorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QCoreApplication::translate("Database", "数据库未连接");
}

SqlCipherEngine::SqlCipherEngine(sqlite3* connection) : m_db(connection) {}

SqlCipherEngine::~SqlCipherEngine()
{
    for (sqlite3_stmt* kept : std::as_const(m_statements))
        sqlite3_finalize(kept);
    for (sqlite3_stmt* own : std::as_const(m_unkept))
        sqlite3_finalize(own);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt* SqlCipherEngine::statement(const QString& sql)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt* kept = m_statements.value(sql);
    if (kept && !m_busy.contains(kept)) {
        m_busy.insert(kept);
        return kept;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* fresh = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &fresh, nullptr) != SQLITE_OK) {
        sqlite3_finalize(fresh);
        return nullptr;
    }
    m_busy.insert(fresh);
    if (kept) {
        // The kept one is being stepped by an outer sequence: this run gets its own.
        m_unkept.insert(fresh);
        return fresh;
    }
    if (m_statements.size() >= kMaxKeptStatements)
        dropIdleStatements();
    m_statements.insert(sql, fresh);
    return fresh;
}

void SqlCipherEngine::releaseStatement(sqlite3_stmt* statement)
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

void SqlCipherEngine::dropIdleStatements()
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

sqlite3_stmt* SqlCipherEngine::prepared(const QString& sql, const QVariantList& params)
{
    m_failure.clear();
    sqlite3_stmt* stmt = statement(sql);
    if (!stmt) {
        fail(nullptr);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bind(stmt, i + 1, params.at(i))) {
            fail(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool SqlCipherEngine::fail(sqlite3_stmt* statement)
{
    m_failure = engineErrorText(m_db);
    releaseStatement(statement);
    return false;
}

bool SqlCipherEngine::query(const QString& sql, const QVariantList& params, const EngineRowHandler& eachRow,
                            QStringList* columns)
{
    sqlite3_stmt* stmt = prepared(sql, params);
    if (!stmt)
        return false;
    if (columns) {
        columns->clear();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            columns->append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    }
    const SqliteRow row(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!eachRow(row)) {
            releaseStatement(stmt);
            return true;
        }
    }
    if (rc != SQLITE_DONE)
        return fail(stmt);
    releaseStatement(stmt);
    return true;
}

bool SqlCipherEngine::execute(const QString& sql, const QVariantList& params, qint64* changedRows, qint64* insertedId)
{
    sqlite3_stmt* stmt = prepared(sql, params);
    if (!stmt)
        return false;
    if (sqlite3_step(stmt) != SQLITE_DONE)
        return fail(stmt);
    releaseStatement(stmt);
    if (changedRows)
        *changedRows = sqlite3_changes(m_db);
    if (insertedId)
        *insertedId = sqlite3_last_insert_rowid(m_db);
    return true;
}

bool SqlCipherEngine::executeOnce(const QString& sql)
{
    m_failure.clear();
    if (!m_db || sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(nullptr);
    return true;
}

void SqlCipherEngine::checkpoint()
{
    executeOnce(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

bool SqlCipherEngine::beginWrite()
{
    // Takes the write lock at once: a second running copy waits here, not at its
    // first write halfway through.
    return executeOnce(u"BEGIN IMMEDIATE"_s);
}

bool SqlCipherEngine::commit()
{
    return executeOnce(u"COMMIT"_s);
}

void SqlCipherEngine::rollback()
{
    // The failure that led here stays the one to tell.
    const QString failure = m_failure;
    executeOnce(u"ROLLBACK"_s);
    m_failure = failure;
}

bool SqlCipherEngine::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool SqlCipherEngine::hasTable(const QString& table)
{
    bool found = false;
    query(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {table}, [&](const EngineRow&) {
        found = true;
        return false;
    });
    return found;
}

QString SqlCipherEngine::lastErrorText() const
{
    return m_failure.isEmpty() ? engineErrorText(m_db) : m_failure;
}

qint64 SqlCipherEngine::dataVersion()
{
    qint64 version = -1;
    query(u"PRAGMA data_version"_s, {}, [&](const EngineRow& row) {
        version = row.number(0);
        return false;
    });
    return version;
}

int SqlCipherEngine::schemaVersion()
{
    int version = 0;
    query(u"PRAGMA user_version"_s, {}, [&](const EngineRow& row) {
        version = int(row.number(0));
        return false;
    });
    return version;
}

bool SqlCipherEngine::setSchemaVersion(int version)
{
    return executeOnce(u"PRAGMA user_version = %1"_s.arg(version));
}

void SqlCipherEngine::setBulkWrite(bool bulk)
{
    if (bulk == m_bulk)
        return;
    m_bulk = bulk;
    if (bulk) {
        query(u"PRAGMA cache_size"_s, {}, [&](const EngineRow& row) {
            m_cacheSizeBeforeBulk = row.number(0);
            return false;
        });
        executeOnce(u"PRAGMA cache_size = -%1"_s.arg(kBulkCacheKiB));
    } else {
        executeOnce(u"PRAGMA cache_size = %1"_s.arg(m_cacheSizeBeforeBulk));
    }
}

QString SqlCipherEngine::insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList&,
                                            const QStringList& values) const
{
    // The engine finds the row of the same key by the table's own unique key.
    return u"INSERT OR REPLACE INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), values.join(u", "_s));
}

QString SqlCipherEngine::insertIfMissingSql(const QString& table, const QStringList& columns, const QStringList&,
                                            const QStringList& values) const
{
    // The table's own unique key tells the row of the same key.
    return u"INSERT OR IGNORE INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), values.join(u", "_s));
}

QString SqlCipherEngine::insertMissingRowSql(const QString& table, const QStringList& columns, const QStringList& key,
                                             const QStringList&) const
{
    // The file's write transaction holds the write lock from its look-up on, so
    // no row of the key can have come since.
    return Engine::insertOrReplaceSql(table, columns, key);
}

QString SqlCipherEngine::differsFromBoundSql(const QString& column) const
{
    // The column's own NOCASE would take a name in another letter case for the same.
    return u"%1 IS NOT ? COLLATE BINARY"_s.arg(column);
}

QString SqlCipherEngine::nameIsBoundSql(const QString& column) const
{
    // Every name column is declared NOCASE, which folds A to Z and nothing else.
    return column + u" = ?"_s;
}

QString SqlCipherEngine::lockedForWriteSql() const
{
    // The write transaction holds the file's write lock from its start.
    return {};
}

QString SqlCipherEngine::tableInWrittenOrderSql(const QString& table) const
{
    // A covering index would hand the rows out sorted by their texts instead.
    return table + u" NOT INDEXED"_s;
}

} // namespace velmora
