#pragma once

#include "store/engine.h"

#include <QHash>
#include <QSet>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// The engine of the encrypted file: SQLCipher on one connection the file code
// opened and keyed. The engine owns the connection from then on and closes it
// when it goes.
class SqlCipherEngine final : public Engine {
public:
    explicit SqlCipherEngine(sqlite3* connection);
    ~SqlCipherEngine() override;
    SqlCipherEngine(const SqlCipherEngine&) = delete;
    SqlCipherEngine& operator=(const SqlCipherEngine&) = delete;

    EngineKind kind() const override { return EngineKind::SqlCipher; }
    bool query(const QString& sql, const QVariantList& params, const EngineRowHandler& eachRow,
               QStringList* columns = nullptr) override;
    bool execute(const QString& sql, const QVariantList& params = {}, qint64* changedRows = nullptr,
                 qint64* insertedId = nullptr) override;
    bool executeOnce(const QString& sql) override;
    bool beginWrite() override;
    bool commit() override;
    void rollback() override;
    bool inTransaction() const override;
    bool hasTable(const QString& table) override;
    QString lastErrorText() const override;
    qint64 dataVersion() override;
    int schemaVersion() override;
    bool setSchemaVersion(int version) override;
    void setBulkWrite(bool bulk) override;
    QString insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList& key,
                               const QStringList& values) const override;
    QString insertIfMissingSql(const QString& table, const QStringList& columns, const QStringList& key,
                               const QStringList& values) const override;
    QString insertMissingRowSql(const QString& table, const QStringList& columns, const QStringList& key,
                                const QStringList& updated) const override;
    QString differsFromBoundSql(const QString& column) const override;
    QString nameIsBoundSql(const QString& column) const override;
    QString lockedForWriteSql() const override;
    QString tableInWrittenOrderSql(const QString& table) const override;

    // The connection, for the file work (checkpoints, checks, copies) only.
    sqlite3* handle() const { return m_db; }
    // Brings the "-wal" into the file and empties it.
    void checkpoint();

    // The statement of this text, prepared once and kept ready for the next time
    // the same text runs: the program runs a handful of texts over and over, and
    // preparing one costs about as much as running it. The caller binds, steps and
    // hands it back with releaseStatement(). A text whose kept statement is still
    // being stepped gets a statement of its own for this run. nullptr when the
    // text does not prepare; the engine's error is on the connection.
    sqlite3_stmt* statement(const QString& sql);
    // Resets the statement and clears its bindings, ready for its next use.
    void releaseStatement(sqlite3_stmt* statement);

private:
    // Prepares and binds: nullptr, with the error kept, when either fails.
    sqlite3_stmt* prepared(const QString& sql, const QVariantList& params);
    // Keeps the connection's text of the failure and hands the statement back.
    bool fail(sqlite3_stmt* statement);
    void dropIdleStatements();

    sqlite3* m_db = nullptr;
    QString m_failure; // the text of the last failed call, kept past the statement's reset
    qint64 m_cacheSizeBeforeBulk = 0;
    bool m_bulk = false;
    QHash<QString, sqlite3_stmt*> m_statements;
    QSet<sqlite3_stmt*> m_busy;   // handed out, not yet released
    QSet<sqlite3_stmt*> m_unkept; // prepared for one run only
};

} // namespace velmora
