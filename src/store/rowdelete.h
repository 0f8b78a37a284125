#pragma once

#include <QString>

namespace velmora {

class Database;

// Deletes one row of a table by its automatic number; reports a failure. Part
// of the transaction running on the connection, if any.
bool deleteRow(Database& database, const QString& table, qint64 id);

} // namespace velmora
