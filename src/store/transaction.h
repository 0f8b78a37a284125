#pragma once

#include <QString>

namespace velmora {

class Database;

// Several writes that reach the file together or not at all: one durable commit
// instead of one per write. Rolled back when it ends without commit().
class Transaction {
public:
    explicit Transaction(Database& database); // begins at once; a failure is reported
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    // Makes every write since the start durable. On failure the writes are
    // rolled back, the engine's error is reported and false is returned.
    bool commit();
    void rollback();

private:
    Database& m_database;
    bool m_active = false;
};

// Deletes one row of a table by its automatic number; reports a failure.
bool deleteRow(Database& database, const QString& table, qint64 id);

} // namespace velmora
