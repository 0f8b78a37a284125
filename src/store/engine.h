#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace velmora {

// Which engine holds the data, and so which SQL dialect its texts are written in.
enum class EngineKind {
    SqlCipher,  // the encrypted file beside the program
    PostgreSql, // a server shared by several PCs
};

// One row of a result, as the engine holds it: valid only during the call that
// hands it out.
class EngineRow {
public:
    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    // NULL as an invalid QVariant, a whole number as qint64, a real number as
    // double, anything else as its text.
    virtual QVariant value(int column) const = 0;
    // The value as a text: NULL as an empty text, a number in decimal.
    virtual QString text(int column) const = 0;
    virtual qint64 number(int column) const = 0;
    // The UTF-8 bytes of the value's text, without a copy; empty for NULL.
    virtual QByteArrayView bytes(int column) const = 0;

protected:
    ~EngineRow() = default;
};

// Gets each row of a result in turn; returns false to stop reading.
using EngineRowHandler = std::function<bool(const EngineRow& row)>;

// What the store asks of the engine that keeps the data. Values are always
// bound (`?` in the text, in order), never pasted into it. An engine runs on
// one connection and is used from one thread.
//
// A call that fails returns false and leaves the engine's text for it in
// lastErrorText(); reporting it is the caller's business. A failed call has
// already let go of everything it held, so a message box shown for it may run
// other statements.
class Engine {
public:
    virtual ~Engine() = default;

    virtual EngineKind kind() const = 0;

    // Runs a statement that returns rows and hands each to `eachRow`. `columns`,
    // when given, gets the names of the result's columns before the first row,
    // also for a result without rows. Returns false when the statement failed;
    // a stop asked by `eachRow` is no failure.
    virtual bool query(const QString& sql, const QVariantList& params, const EngineRowHandler& eachRow,
                       QStringList* columns = nullptr) = 0;
    // Runs a statement that returns no rows. `changedRows` gets how many rows it
    // inserted, changed or deleted, `insertedId` the id of the row it added.
    virtual bool execute(const QString& sql, const QVariantList& params = {}, qint64* changedRows = nullptr,
                         qint64* insertedId = nullptr) = 0;
    // Runs a text without bound values once, without keeping it ready for a next
    // time: schema work and settings of the connection.
    virtual bool executeOnce(const QString& sql) = 0;

    // The one write transaction of the connection.
    virtual bool beginWrite() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // Whether a transaction is running, also one a tool began itself.
    virtual bool inTransaction() const = 0;

    virtual bool hasTable(const QString& table) = 0;
    virtual QString lastErrorText() const = 0;

    // A number that changes whenever another connection commits a change; -1
    // when the engine cannot tell.
    virtual qint64 dataVersion() = 0;
    // The data's format version: 0 for data of the first versions.
    virtual int schemaVersion() = 0;
    virtual bool setSchemaVersion(int version) = 0;

    // A long run of writes (an import) may hold more of the data in memory while
    // it lasts; false again puts the connection back as it was.
    virtual void setBulkWrite(bool bulk) = 0;

    // The text that adds a row, or replaces the row that has the same key: the
    // `columns` get `values` (one SQL expression each, usually `?`); `key` names
    // the columns of the unique key the row is found by.
    virtual QString insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList& key,
                                       const QStringList& values) const = 0;
    // The text that adds a row unless the table holds one of the same key, which
    // is then left as it is; one statement, so that two connections adding the
    // same row at once both succeed.
    virtual QString insertIfMissingSql(const QString& table, const QStringList& columns, const QStringList& key,
                                       const QStringList& values) const = 0;
    // The text that adds a row a look-up of this write transaction found
    // missing. On a server the look-up locks nothing, so another connection may
    // have added the row since: that row then gets only the `updated` columns,
    // set to the values given for them, as if the look-up had found it.
    virtual QString insertMissingRowSql(const QString& table, const QStringList& columns, const QStringList& key,
                                        const QStringList& updated) const = 0;
    // The condition that the column holds something else than the bound value,
    // byte for byte, where NULL differs from every text and equals NULL.
    virtual QString differsFromBoundSql(const QString& column) const = 0;
    // The condition that the person named in `column` is the bound name, with
    // the letters A to Z compared without regard to case and everything else
    // byte for byte: one rule for every table that holds a name.
    virtual QString nameIsBoundSql(const QString& column) const = 0;
    // What ends a look-up of the rows this write transaction goes on to change,
    // so that no other connection changes them before it commits: without it a
    // value the look-up's rows already hold would be taken as written while
    // another connection's uncommitted change overtakes it.
    virtual QString lockedForWriteSql() const = 0;
    // What follows FROM to read the whole table in the order its rows were
    // written, never sorted through an index.
    virtual QString tableInWrittenOrderSql(const QString& table) const = 0;
    // The same with every value bound.
    QString insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList& key) const
    {
        return insertOrReplaceSql(table, columns, key, QStringList(columns.size(), QStringLiteral("?")));
    }
};

} // namespace velmora
