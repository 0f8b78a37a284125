#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <vector>

namespace velmora {

class Database;

// A statement on one table whose values are bound, never pasted into the text.
// `table` names the table whose rows the result holds, so that they can be
// changed and added through the result.
struct Statement {
    QString table;
    QString sql;
    QVariantList params;
};

// One sequence's view of a table or a statement: a static, updatable result.
//
// The rows are read when the result opens; other writers' later changes are not
// seen. Values are read and written by column name; an empty text is stored as
// NULL and NULL reads as an empty text. Moving to another row commits the
// pending changes of the current one, as update() does. Each sequence makes its
// own Recordset, so two sequences never share one open result.
class Recordset {
public:
    explicit Recordset(Database& database);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool openTable(const QString& table); // all rows in stored order
    bool open(const Statement& statement);
    void close(); // drops changes that were not committed

    bool isOpen() const { return m_open; }
    int recordCount() const; // -1 when no result is open
    bool moveTo(int position);
    bool moveNext();

    QString readText(const QString& column) const;
    qint32 readNumber(const QString& column) const;

    void writeText(const QString& column, const QString& text);
    void writeNumber(const QString& column, qint64 value);
    void writeDate(const QString& column, const QDateTime& value);
    void addNew();
    // Commits the pending changes of the current row. Values the row already
    // holds are left out, so a column another copy changed meanwhile and this
    // sequence did not is kept. False when no result is open.
    bool update();

private:
    bool commitPending();
    int columnIndex(const QString& column) const;
    const QVariant* currentValue(const QString& column) const;
    void setPending(const QString& column, const QVariant& value);

    Database& m_database;
    bool m_open = false;
    QString m_table;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_current = -1;
    bool m_adding = false;
    QHash<int, QVariant> m_pending;
};

// Reads a statement's rows for a list that is only shown: the texts of the named
// columns of each row, in the order of `columns`, read as readText() reads them
// (NULL as an empty text, a column the result lacks as empty), handed to `eachRow`
// one row after the other. No updatable result is kept, so a long list costs
// little more than the engine's own reading. A failure is reported as a failed
// open() is; returns whether every row was read.
bool readTexts(Database& database, const Statement& statement, const QStringList& columns,
               const std::function<void(const QStringList& texts)>& eachRow);

// The UTF-8 bytes of the asked columns of one row, in the order asked; NULL and a
// column the result lacks read as empty. Valid only during the call that gets it.
using RowBytes = QVarLengthArray<QByteArrayView, 8>;

// The fastest way through many rows, for exports that write them straight out:
// the columns' bytes as the engine holds them, without a copy, handed to
// `eachRow` one row after the other; `eachRow` returns false to stop early.
// Returns false only when the statement failed (reported as a failed open() is).
bool readRowBytes(Database& database, const Statement& statement, const QStringList& columns,
                  const std::function<bool(const RowBytes& row)>& eachRow);

// Runs a statement that returns no rows (a change of the file) with its bound
// values. A failure is reported; *changedRows, when asked, gets the number of
// rows it changed. Part of the transaction running on the connection, if any.
bool runStatement(Database& database, const Statement& statement, qint64* changedRows = nullptr);

} // namespace velmora
