#pragma once

#include "store/schema.h"

#include <QString>
#include <QStringList>

namespace velmora {

class PgConnection;

namespace pgschema {

// The version of the tables a server database holds, kept in velmora_schema.
inline constexpr int kServerSchemaVersion = 1;
inline const QString versionTable = QStringLiteral("velmora_schema");
// The group roles people's own login roles are members of: the administrator's
// may change everything, the clerk's the marks, notes and roster, and read the rest.
inline const QString adminRole = QStringLiteral("velmora_admin");
inline const QString clerkRole = QStringLiteral("velmora_clerk");
// The channel on which the server names each table changed by a commit.
inline const QString changeChannel = QStringLiteral("velmora");

// One table as both engines hold it: the same name and columns as in the file.
struct TableShape {
    QString name;
    QStringList columns;
    // The column that tells the rows apart, for reading them in a stable order.
    QString key;
    // Whether `key` is drawn from a sequence on the server (an identity column).
    bool numbered = true;
};
// Every table of a file that has had every schema step, in an order in which
// each table comes after the tables it refers to.
const QList<TableShape>& tables();

// The statements that make the tables, their keys and built-in rows, the two
// group roles with their rights, and the triggers that announce changes. Run
// in one transaction by initialise().
QStringList createStatements(const QString& adminPasswordHash, const schema::NewFileTexts& texts);

enum class InitOutcome { Done, AlreadyThere, Failed };
// Makes a Velmora database of an empty server database, in one transaction. A
// database that already holds any of the tables is left alone (AlreadyThere).
// *message says in Chinese what happened and where.
InitOutcome initialise(PgConnection& connection, const QString& adminPasswordHash, const schema::NewFileTexts& texts,
                       QString* message);

// The server database's schema version; 0 when it holds no Velmora tables,
// -1 (with the connection's error) when it cannot be read.
int schemaVersion(PgConnection& connection);

} // namespace pgschema
} // namespace velmora
