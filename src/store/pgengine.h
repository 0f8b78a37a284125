#pragma once

#include "store/engine.h"

#include <memory>

namespace velmora {

class PgConnection;

// The engine of a Velmora database on a PostgreSQL server, over one
// PgConnection it owns.
//
// What the file's engine gets from its column declarations the server's gets
// from its dialect texts: names are compared with the letters A to Z folded (the
// file declares those columns NOCASE), so nameIsBoundSql() finds XIAO for xiao
// on both, through the server's index on the folded name.
class PgEngine final : public Engine {
public:
    explicit PgEngine(std::unique_ptr<PgConnection> connection);
    ~PgEngine() override;
    PgEngine(const PgEngine&) = delete;
    PgEngine& operator=(const PgEngine&) = delete;

    EngineKind kind() const override { return EngineKind::PostgreSql; }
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
    void setBulkWrite(bool) override {}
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

    // Follows the changes other connections commit: dataVersion() counts them
    // from now on. False with the connection's message when the server refuses.
    bool listenForChanges();

    // Whether the connection dropped and is not made again yet.
    bool isLost() const;
    // Connects again after a drop, listening as before, waiting at most
    // `timeoutSeconds` for the server. What others committed meanwhile is not
    // known, so a success counts as a change in dataVersion(): whoever follows
    // it reads again.
    bool reconnect(QString* error, int timeoutSeconds);

    // The server as the user knows it (never with a password).
    QString serverName() const;
    PgConnection& connection() const { return *m_connection; }

private:
    std::unique_ptr<PgConnection> m_connection;
    QString m_failure;
    bool m_listening = false;
    qint64 m_changesSeen = 0;
};

} // namespace velmora
