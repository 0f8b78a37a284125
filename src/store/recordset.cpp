/*
 * Turns engine queries into three kinds of reading and one kind of writing. readRowBytes and
 * readTexts stream chosen columns by name. runStatement runs a change. Recordset copies a whole
 * result into memory and edits it. Values written to a Recordset wait in m_pending, keyed by
 * column index, until commitPending turns them into one INSERT or UPDATE. After a successful write
 * the cached row is brought up to date, so later reads see what was written.
 */
#include "recordset.h"

#include "database.h"
#include "engine.h"
#include "schema.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Shows the engine's error for a statement that failed.
bool reportFailure(Database& database)
{
    // Read failures show the engine's own text; write failures go through writeFailure, which puts
    // that text inside a translated message.
    database.reportError(database.lastErrorText());
    return false;
}

QString writeFailure(Database& database)
{
    return QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(database.lastErrorText());
}

// The result's column of each name (case ignored), -1 for a name it lacks.
QList<int> columnIndexes(const QStringList& resultColumns, const QStringList& columns)
{
    QList<int> indexes;
    indexes.reserve(columns.size());
    for (const QString& column : columns) {
        int found = -1;
        for (int c = 0; found < 0 && c < resultColumns.size(); ++c) {
            if (resultColumns.at(c).compare(column, Qt::CaseInsensitive) == 0)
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
    QStringList resultColumns;
    QList<int> indexes;
    RowBytes row(columns.size());
    const bool read = database.engine()->query(
        statement.sql, statement.params,
        [&](const EngineRow& result) {
            // The map is built once, at the first row, from the names in resultColumns. Because it
            // then holds one entry per asked column (even -1), it is never rebuilt; with no rows
            // it is never built.
            if (indexes.isEmpty() && !columns.isEmpty())
                indexes = columnIndexes(resultColumns, columns);
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const int c = indexes.at(i);
                // One RowBytes is overwritten for every row, which is why a row is valid only
                // inside the callback.
                row[i] = c >= 0 ? result.bytes(c) : QByteArrayView();
            }
            return eachRow(row);
        },
        &resultColumns);
    // reportFailure always returns false, so this reports and fails when the query fails, and
    // otherwise returns true.
    return read || reportFailure(database);
}

bool runStatement(Database& database, const Statement& statement, qint64* changedRows)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    if (!database.engine()->execute(statement.sql, statement.params, changedRows)) {
        database.reportError(writeFailure(database));
        return false;
    }
    return true;
}

bool readTexts(Database& database, const Statement& statement, const QStringList& columns,
               const std::function<void(const QStringList& texts)>& eachRow)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    QStringList resultColumns;
    QList<int> indexes;
    QStringList texts(columns.size());
    const bool read = database.engine()->query(
        statement.sql, statement.params,
        [&](const EngineRow& result) {
            if (indexes.isEmpty() && !columns.isEmpty())
                indexes = columnIndexes(resultColumns, columns);
            for (qsizetype i = 0; i < indexes.size(); ++i)
                texts[i] = indexes.at(i) >= 0 ? result.text(indexes.at(i)) : QString();
            // The callback always returns true, so readTexts never stops early; only an engine
            // failure ends it before the last row.
            eachRow(texts);
            return true;
        },
        &resultColumns);
    return read || reportFailure(database);
}

Recordset::Recordset(Database& database) : m_database(database) {}

Recordset::~Recordset()
{
    close();
}

bool Recordset::openTable(const QString& table)
{
    // A table name cannot be bound as a parameter, so only names in the schema's list are pasted
    // into the SQL. An unknown name also closes the result that was open.
    if (!schema::isTableName(table)) {
        close();
        m_database.reportError(QCoreApplication::translate("Database", "没有数据表 %1").arg(table));
        return false;
    }
    return open({table, u"SELECT * FROM %1 ORDER BY id"_s.arg(table), {}});
}

bool Recordset::open(const Statement& statement)
{
    // Closing first means a failed open leaves no result open, and any uncommitted changes are
    // dropped.
    close();
    if (!m_database.isConnected())
        return false; // the failed connection was reported once, at start
    std::vector<QVariantList> rows;
    QStringList columns;
    const bool read = m_database.engine()->query(
        statement.sql, statement.params,
        [&](const EngineRow& result) {
            QVariantList row;
            row.reserve(columns.size());
            for (int c = 0; c < columns.size(); ++c)
                row.append(result.value(c));
            rows.push_back(std::move(row));
            return true;
        },
        &columns);
    if (!read)
        return reportFailure(m_database);
    m_columns.clear();
    for (const QString& column : std::as_const(columns))
        m_columns << column.toLower();
    m_table = statement.table;
    m_rows = std::move(rows);
    // An empty result opens with no current row, so reads return nothing and writes are ignored
    // until addNew.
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
    // Any pending values are committed before the move. A failed commit has already been reported
    // and its values dropped, and the move still goes on.
    commitPending();
    if (position < 0 || position >= int(m_rows.size())) {
        // Moving past the end leaves no current row, so a following moveNext also returns false.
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
    // Pending values are checked first, so a value written but not yet committed reads back. While
    // adding, they are the only values there are.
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
    // A missing column or no current row reads as 0; a NULL reads as whatever QVariant::toLongLong
    // gives for it.
    return value ? qint32(value->toLongLong()) : 0;
}

void Recordset::setPending(const QString& column, const QVariant& value)
{
    if (!m_open || (!m_adding && m_current < 0))
        return;
    const int index = columnIndex(column);
    // The id column is never written, because commitPending uses the cached id in its WHERE
    // clause.
    if (index < 0 || m_columns.at(index) == u"id"_s) // unknown, or the engine's own number
        return;
    m_pending.insert(index, value);
}

void Recordset::writeText(const QString& column, const QString& text)
{
    // An empty text becomes an invalid QVariant, which is written as NULL.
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
    // The row being left is committed first, so its pending values cannot be mixed into the new
    // row.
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
    // A result opened from a Statement with an empty table cannot be written to, because there is
    // no table to name in the SQL.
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
            // Two nulls are the same only when both are valid or both are invalid. Otherwise the
            // type must match as well as the value: a pending qint64 5 against a held int 5 is
            // still written.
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
    // QHash order is arbitrary, but names and values are filled in the same pass, so each name
    // stays paired with its value.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        names << m_columns.at(it.key());
        values << it.value();
    }
    QString sql;
    if (m_adding) {
        // addNew followed by update with nothing written inserts a row of defaults only.
        sql = names.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_table)
                              : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, names.join(u','),
                                                                         QStringList(names.size(), u"?"_s).join(u','));
    } else {
        QStringList assignments;
        for (const QString& name : names)
            assignments << name + u" = ?"_s;
        sql = u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(m_table, assignments.join(u", "_s));
        // The id is appended last, to match the final "?". For example, pending myinfo and beizhu
        // give "UPDATE who SET myinfo = ?, beizhu = ? WHERE id = ?" with three values.
        values << m_rows[size_t(m_current)].value(columnIndex(u"id"_s));
    }
    qint64 insertedId = 0;
    if (!m_database.engine()->execute(sql, values, nullptr, &insertedId)) {
        // A change that did not reach the file must not look saved.
        m_database.reportError(writeFailure(m_database));
        m_pending.clear();
        m_adding = false;
        return false;
    }
    if (m_adding) {
        // The new cached row holds only the engine's id and the pending values. Columns the insert
        // left to table defaults read as empty until the result is reopened.
        QVariantList row(m_columns.size());
        if (const int idIndex = columnIndex(u"id"_s); idIndex >= 0)
            row[idIndex] = QVariant(insertedId);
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
