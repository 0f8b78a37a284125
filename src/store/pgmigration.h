#pragma once

#include <QList>
#include <QString>

namespace velmora {

class Database;
class PgConnection;

// What a move copied of one table: its rows and a checksum of their values
// that does not depend on the order the rows are read in.
struct TableTally {
    QString table;
    qint64 rows = 0;
    QString checksum; // hexadecimal
};

struct MigrationResult {
    bool ok = false;
    QString error; // Chinese, naming the server or file; empty when ok
    QList<TableTally> tables;
};

// Copies every table of an open file into an initialised server database that
// holds nothing but the rows "velmora server init" made, in one transaction:
// the rows with their numbers, the sequences past the highest number either
// side used. Before it commits, each table's rows are read back from the
// server and their count and checksum compared with the file's; any difference
// rolls everything back. The file is only read.
MigrationResult copyFileToServer(Database& file, PgConnection& server);

// Writes a new file at `path`, keyed with `key`, holding every table of the
// server database as one consistent snapshot, verified as above before the
// file takes its name. Refused when `path` exists; nothing is left behind on
// failure. The server is only read. `adminPasswordHash` is only the new file's
// starting row, replaced by the server's.
MigrationResult copyServerToFile(PgConnection& server, const QString& path, const QString& key,
                                 const QString& adminPasswordHash);
// The same over a connection of its own to the server named by `conninfo`
// (for a thread of its own), and from a Database open on a server.
MigrationResult copyServerToFile(const QString& conninfo, const QString& path, const QString& key,
                                 const QString& adminPasswordHash);
MigrationResult copyServerToFile(Database& server, const QString& path, const QString& key,
                                 const QString& adminPasswordHash);

// Puts the rows of an open file in place of everything an initialised server
// database holds, in one transaction: the tables are locked, emptied and
// filled, each table's count and checksum compared with the file's before it
// commits (any difference rolls everything back), and the sequences set past
// every number either side handed out. The commit names every table on the
// change channel, so the other PCs' windows read again. Only a member of the
// administrators' group may; another role is refused before anything starts.
// The file is only read. When `keepAs` is given, what the server holds is
// first written there as a new file keyed with `key` (as copyServerToFile
// writes one), inside the transaction once the tables are locked: the kept
// file holds exactly what is replaced. It stays when a later step fails.
MigrationResult replaceServerData(Database& file, PgConnection& server, const QString& keepAs = {},
                                  const QString& key = {});
MigrationResult replaceServerData(Database& file, Database& server, const QString& keepAs = {},
                                  const QString& key = {});
// Whether the role of the Database's server connection may replace its data;
// otherwise *refusal says why, in Chinese.
bool mayReplaceServerData(Database& server, QString* refusal);

} // namespace velmora
