#include "recordset.h"

#include "database.h"
#include "schema.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// One run of a statement the database keeps prepared; handed back when done.
class PreparedStatement {
public:
    PreparedStatement(Database& database, const QString& sql) : m_database(database), m_stmt(database.statement(sql)) {}
    ~PreparedStatement() { release(); }
    // Hands the statement back now: before an error is shown, whose message box
    // may run other sequences that want the same statement.
    void release()
    {
        if (m_stmt)
            m_database.releaseStatement(m_stmt);
        m_stmt = nullptr;
    }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    bool bind(int index, const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Long:
            return sqlite3_bind_int64(m_stmt, index, value.toLongLong()) == SQLITE_OK;
        default: {
            if (value.isNull())
                return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
            const QByteArray utf8 = value.toString().toUtf8();
            return sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        }
    }

    bool bindAll(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) {
            if (!bind(i + 1, values.at(i)))
                return false;
        }
        return true;
    }

private:
    Database& m_database;
    sqlite3_stmt* m_stmt = nullptr;
};

// Shows the engine's error for a statement that failed and gives it back first.
bool reportFailure(Database& database, PreparedStatement& query)
{
    const QString error = engineErrorText(database.handle());
    query.release();
    database.reportError(error);
    return false;
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

// A column's value as readText() gives it.
QString columnText(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column)).toString();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

// The result's column of each name (case ignored), -1 for a name it lacks.
QList<int> columnIndexes(sqlite3_stmt* stmt, const QStringList& columns)
{
    QList<int> indexes;
    for (const QString& column : columns) {
        int found = -1;
        for (int c = 0; found < 0 && c < sqlite3_column_count(stmt); ++c) {
            if (QString::fromUtf8(sqlite3_column_name(stmt, c)).compare(column, Qt::CaseInsensitive) == 0)
                found = c;
        }
        indexes << found;
    }
    return indexes;
}

} // namespace

bool readRowBytes(Database& database, const Statement& statement, const QStringList& columns,
                  const std::function<bool(const RowBytes& row)>& eachRow)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    PreparedStatement query(database, statement.sql);
    if (!query.ok() || !query.bindAll(statement.params))
        return reportFailure(database, query);
    const QList<int> indexes = columnIndexes(query.get(), columns);
    RowBytes row(columns.size());
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const int c = indexes.at(i);
            // The text first, then its length: the conversion to text sets the length.
            const auto* text = c >= 0 ? reinterpret_cast<const char*>(sqlite3_column_text(query.get(), c)) : nullptr;
            row[i] = text ? QByteArrayView(text, sqlite3_column_bytes(query.get(), c)) : QByteArrayView();
        }
        if (!eachRow(row))
            return true;
    }
    if (rc != SQLITE_DONE)
        return reportFailure(database, query);
    return true;
}

bool runStatement(Database& database, const Statement& statement, qint64* changedRows)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    PreparedStatement query(database, statement.sql);
    if (!query.ok() || !query.bindAll(statement.params) || sqlite3_step(query.get()) != SQLITE_DONE) {
        const QString error = engineErrorText(database.handle());
        query.release();
        database.reportError(QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(error));
        return false;
    }
    if (changedRows)
        *changedRows = sqlite3_changes(database.handle());
    return true;
}

bool readTexts(Database& database, const Statement& statement, const QStringList& columns,
               const std::function<void(const QStringList& texts)>& eachRow)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    PreparedStatement query(database, statement.sql);
    if (!query.ok() || !query.bindAll(statement.params))
        return reportFailure(database, query);
    QList<int> indexes;
    for (const QString& column : columns) {
        int found = -1;
        for (int c = 0; found < 0 && c < sqlite3_column_count(query.get()); ++c) {
            if (QString::fromUtf8(sqlite3_column_name(query.get(), c)).compare(column, Qt::CaseInsensitive) == 0)
                found = c;
        }
        indexes << found;
    }
    QStringList texts(columns.size());
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        for (qsizetype i = 0; i < indexes.size(); ++i)
            texts[i] = indexes.at(i) >= 0 ? columnText(query.get(), indexes.at(i)) : QString();
        eachRow(texts);
    }
    if (rc != SQLITE_DONE)
        return reportFailure(database, query);
    return true;
}

Recordset::Recordset(Database& database) : m_database(database) {}

Recordset::~Recordset()
{
    close();
}

bool Recordset::openTable(const QString& table)
{
    if (!schema::isTableName(table)) {
        close();
        m_database.reportError(QCoreApplication::translate("Database", "没有数据表 %1").arg(table));
        return false;
    }
    return open({table, u"SELECT * FROM %1 ORDER BY id"_s.arg(table), {}});
}

bool Recordset::open(const Statement& statement)
{
    close();
    if (!m_database.isConnected())
        return false; // the failed connection was reported once, at start
    PreparedStatement query(m_database, statement.sql);
    if (!query.ok() || !query.bindAll(statement.params))
        return reportFailure(m_database, query);
    std::vector<QVariantList> rows;
    const int columnCount = sqlite3_column_count(query.get());
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row.append(columnValue(query.get(), c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return reportFailure(m_database, query);
    m_columns.clear();
    for (int c = 0; c < columnCount; ++c)
        m_columns << QString::fromUtf8(sqlite3_column_name(query.get(), c)).toLower();
    m_table = statement.table;
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : 0;
    m_open = true;
    return true;
}

void Recordset::close()
{
    m_open = false;
    m_table.clear();
    m_columns.clear();
    m_rows.clear();
    m_current = -1;
    m_adding = false;
    m_pending.clear();
}

int Recordset::recordCount() const
{
    return m_open ? int(m_rows.size()) : -1;
}

bool Recordset::moveTo(int position)
{
    if (!m_open)
        return false;
    commitPending();
    if (position < 0 || position >= int(m_rows.size())) {
        m_current = -1;
        return false;
    }
    m_current = position;
    return true;
}

bool Recordset::moveNext()
{
    if (!m_open || m_current < 0)
        return false;
    return moveTo(m_current + 1);
}

int Recordset::columnIndex(const QString& column) const
{
    return m_columns.indexOf(column.toLower());
}

const QVariant* Recordset::currentValue(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        return nullptr;
    if (const auto pending = m_pending.constFind(index); pending != m_pending.cend())
        return &pending.value();
    if (m_adding || m_current < 0)
        return nullptr;
    return &m_rows[size_t(m_current)][index];
}

QString Recordset::readText(const QString& column) const
{
    const QVariant* value = currentValue(column);
    return value && !value->isNull() ? value->toString() : QString();
}

qint32 Recordset::readNumber(const QString& column) const
{
    const QVariant* value = currentValue(column);
    return value ? qint32(value->toLongLong()) : 0;
}

void Recordset::setPending(const QString& column, const QVariant& value)
{
    if (!m_open || (!m_adding && m_current < 0))
        return;
    const int index = columnIndex(column);
    if (index < 0 || m_columns.at(index) == u"id"_s) // unknown, or the engine's own number
        return;
    m_pending.insert(index, value);
}

void Recordset::writeText(const QString& column, const QString& text)
{
    setPending(column, text.isEmpty() ? QVariant() : QVariant(text));
}

void Recordset::writeNumber(const QString& column, qint64 value)
{
    setPending(column, QVariant(value));
}

void Recordset::writeDate(const QString& column, const QDateTime& value)
{
    setPending(column, value.toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

void Recordset::addNew()
{
    if (!m_open)
        return;
    commitPending();
    m_adding = true;
}

bool Recordset::update()
{
    // Without an open result nothing can be written: that is no success.
    return m_open && commitPending();
}

bool Recordset::commitPending()
{
    if (!m_open || (!m_adding && m_pending.isEmpty()))
        return true;
    if (m_table.isEmpty() || (!m_adding && m_current < 0))
        return false;
    // A read-only file, or a path that no longer names the opened file: the
    // change is refused with its own message before anything is written.
    if (!m_database.checkWritable()) {
        m_pending.clear();
        m_adding = false;
        return false;
    }
    if (!m_adding) {
        // A value the row already holds is not written again: writing a record's
        // name or day anew would rewrite its index entries for nothing.
        const QVariantList& row = m_rows[size_t(m_current)];
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            const QVariant& held = row.at(it.key());
            const bool same = it.value().isNull() && held.isNull()
                                  ? it.value().isValid() == held.isValid()
                                  : it.value().typeId() == held.typeId() && it.value() == held;
            it = same ? m_pending.erase(it) : std::next(it);
        }
        if (m_pending.isEmpty())
            return true;
    }
    QStringList names;
    QVariantList values;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        names << m_columns.at(it.key());
        values << it.value();
    }
    QString sql;
    if (m_adding) {
        sql = names.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_table)
                              : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, names.join(u','),
                                                                         QStringList(names.size(), u"?"_s).join(u','));
    } else {
        QStringList assignments;
        for (const QString& name : names)
            assignments << name + u" = ?"_s;
        sql = u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(m_table, assignments.join(u", "_s));
        values << m_rows[size_t(m_current)].value(columnIndex(u"id"_s));
    }
    sqlite3* db = m_database.handle();
    PreparedStatement statement(m_database, sql);
    if (!statement.ok() || !statement.bindAll(values) || sqlite3_step(statement.get()) != SQLITE_DONE) {
        // A change that did not reach the file must not look saved.
        const QString error = engineErrorText(db);
        statement.release();
        m_database.reportError(
            QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(error));
        m_pending.clear();
        m_adding = false;
        return false;
    }
    if (m_adding) {
        QVariantList row(m_columns.size());
        if (const int idIndex = columnIndex(u"id"_s); idIndex >= 0)
            row[idIndex] = QVariant(qint64(sqlite3_last_insert_rowid(db)));
        m_rows.push_back(row);
        m_current = int(m_rows.size()) - 1;
        m_adding = false;
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_rows[size_t(m_current)][it.key()] = it.value();
    m_pending.clear();
    return true;
}

} // namespace velmora
