#pragma once

#include <QString>

namespace velmora {

class Database;

// The administrator password row (`passset.mypass`): a hash made by
// hashPassword, or plain text in a file from an older version.

// What the row holds; empty when the table or the row is missing.
QString readAdminPassword(Database& database);

// Replaces what the row holds with `stored`. A file that lost its row gets one
// again rather than losing the change. False when the file refused the write.
bool writeAdminPassword(Database& database, const QString& stored);

} // namespace velmora
