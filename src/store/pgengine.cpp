#include "pgengine.h"

#include "pgconnection.h"
#include "pgschema.h"
#include "schema.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

class PgEngineRow final : public EngineRow {
public:
    explicit PgEngineRow(const PgRow& row) : m_row(row) {}
    int columnCount() const override { return m_row.columnCount(); }
    bool isNull(int column) const override { return m_row.isNull(column); }
    QVariant value(int column) const override { return m_row.value(column); }
    QString text(int column) const override { return m_row.text(column); }
    qint64 number(int column) const override { return m_row.number(column); }
    QByteArrayView bytes(int column) const override { return m_row.bytes(column); }

private:
    const PgRow& m_row;
};

// A name as the file compares it: its NOCASE folds A to Z and nothing else,
// which is lower() under the "C" collation; the same expression as the server's
// unique indexes, so a look-up and a conflict use them.
QString folded(const QString& expression)
{
    return u"lower(%1 COLLATE \"C\")"_s.arg(expression);
}

// The expression the server's unique key of the table holds for one of its columns.
QString keyExpression(const QString& table, const QString& column)
{
    if (column == u"myname" || (table == schema::who && column == u"mydate"))
        return folded(column);
    return column;
}

bool isInsert(const QString& sql)
{
    static const QRegularExpression insert(uR"(^\s*INSERT\s)"_s, QRegularExpression::CaseInsensitiveOption);
    return insert.match(sql).hasMatch();
}

// The conflict target of the table's unique key.
QString keyTarget(const QString& table, const QStringList& key)
{
    QStringList target;
    for (const QString& column : key)
        target << keyExpression(table, column);
    return target.join(u", "_s);
}

QString assignedFromInsert(const QStringList& columns)
{
    QStringList assignments;
    for (const QString& column : columns)
        assignments << u"%1 = EXCLUDED.%1"_s.arg(column);
    return assignments.join(u", "_s);
}

} // namespace

PgEngine::PgEngine(std::unique_ptr<PgConnection> connection) : m_connection(std::move(connection))
{
    QObject::connect(m_connection.get(), &PgConnection::notified, m_connection.get(),
                     [this](const QString& channel, const QString&) {
                         // Our own commits are announced to us as well; only others' are news.
                         if (channel == pgschema::changeChannel &&
                             m_connection->notifyingProcess() != m_connection->serverProcess())
                             ++m_changesSeen;
                     });
    // What others committed while the connection was lost is not known.
    QObject::connect(m_connection.get(), &PgConnection::reconnectFinished, m_connection.get(), [this](bool connected) {
        if (connected) {
            m_failure.clear();
            ++m_changesSeen;
        }
    });
}

PgEngine::~PgEngine() = default;

bool PgEngine::query(const QString& sql, const QVariantList& params, const EngineRowHandler& eachRow,
                     QStringList* columns)
{
    m_failure.clear();
    return m_connection->query(
        sql, params, [&](const PgRow& row) { return eachRow(PgEngineRow(row)); }, columns);
}

bool PgEngine::execute(const QString& sql, const QVariantList& params, qint64* changedRows, qint64* insertedId)
{
    m_failure.clear();
    if (!insertedId || !isInsert(sql))
        return m_connection->execute(sql, params, changedRows);
    // The server tells the number it gave a row only when asked in the statement.
    qint64 rows = 0;
    *insertedId = 0;
    const bool ok = m_connection->query(sql + u" RETURNING id"_s, params, [&](const PgRow& row) {
        *insertedId = row.number(0);
        ++rows;
        return true;
    });
    if (changedRows)
        *changedRows = rows;
    return ok;
}

bool PgEngine::executeOnce(const QString& sql)
{
    m_failure.clear();
    return m_connection->execute(sql);
}

bool PgEngine::beginWrite()
{
    m_failure.clear();
    return m_connection->begin();
}

bool PgEngine::commit()
{
    m_failure.clear();
    return m_connection->commit();
}

void PgEngine::rollback()
{
    // The failure that led here stays the one to tell.
    const QString failure = m_connection->lastError();
    m_connection->rollback();
    m_failure = failure;
}

bool PgEngine::inTransaction() const
{
    return m_connection->inTransaction();
}

bool PgEngine::hasTable(const QString& table)
{
    const QVariant found = m_connection->queryValue(u"SELECT to_regclass(?::text) IS NOT NULL"_s, {table});
    return found.isValid() && found.toString() == u"t";
}

QString PgEngine::lastErrorText() const
{
    return m_failure.isEmpty() ? m_connection->lastError() : m_failure;
}

bool PgEngine::listenForChanges()
{
    m_listening = m_connection->listen(pgschema::changeChannel);
    return m_listening;
}

qint64 PgEngine::dataVersion()
{
    return m_listening ? m_changesSeen : -1;
}

int PgEngine::schemaVersion()
{
    // The server keeps the version of the file's format its tables match
    // beside its own.
    const QVariant version =
        m_connection->queryValue(u"SELECT file_version FROM velmora_schema ORDER BY version DESC LIMIT 1"_s);
    return version.isValid() ? version.toInt() : 0;
}

bool PgEngine::setSchemaVersion(int version)
{
    return m_connection->execute(u"UPDATE velmora_schema SET file_version = ?"_s, {version});
}

QString PgEngine::insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList& key,
                                     const QStringList& values) const
{
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
        table, columns.join(u", "_s), values.join(u", "_s), keyTarget(table, key), assignedFromInsert(columns));
}

QString PgEngine::insertIfMissingSql(const QString& table, const QStringList& columns, const QStringList& key,
                                     const QStringList& values) const
{
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO NOTHING"_s.arg(
        table, columns.join(u", "_s), values.join(u", "_s), keyTarget(table, key));
}

QString PgEngine::insertMissingRowSql(const QString& table, const QStringList& columns, const QStringList& key,
                                      const QStringList& updated) const
{
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
        table, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s), keyTarget(table, key),
        assignedFromInsert(updated));
}

QString PgEngine::differsFromBoundSql(const QString& column) const
{
    // Text comparison on the server is byte for byte already.
    return u"%1 IS DISTINCT FROM ?"_s.arg(column);
}

bool PgEngine::isLost() const
{
    return m_connection->isLost();
}

bool PgEngine::reconnect(QString* error, int timeoutSeconds)
{
    if (!m_connection->reconnect(error, timeoutSeconds))
        return false;
    m_failure.clear();
    ++m_changesSeen;
    return true;
}

QString PgEngine::nameIsBoundSql(const QString& column) const
{
    // The expression of the server's indexes on names, so the look-up uses them.
    return u"%1 = %2"_s.arg(folded(column), folded(u"?::text"_s));
}

QString PgEngine::lockedForWriteSql() const
{
    return u" FOR UPDATE"_s;
}

QString PgEngine::tableInWrittenOrderSql(const QString& table) const
{
    // The server reads a table in its own order unless told to sort.
    return table;
}

QString PgEngine::serverName() const
{
    return m_connection->serverName();
}

} // namespace velmora
