#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace velmora {

// The encrypted file as a file: opening it with its key, checking that it is a
// Velmora database, bringing a killed run's "-wal" into it, and writing a new
// one. What these open is handed to a SqlCipherEngine, which owns it from then on.

// What opening the file found besides the connection.
struct CipherFileOpening {
    bool readOnly = false; // a write-protected file, folder or disk, or a file of a newer version
    QString notice;        // what was done on the way that the user should hear of
};

// Database::connect()'s work on the file. On failure nullptr, with *error saying
// what is wrong with which file; the file is left as it was. A file opened for
// reading only gets the message that says why in *error.
sqlite3* openCipherFile(const QString& path, const QString& key, CipherFileOpening* opening, QString* error);
// Database::connectReadOnly()'s: the file read-only, its journal mode as it is.
sqlite3* openCipherFileReadOnly(const QString& path, const QString& key, QString* error);
// Writes a new file at `path` from `statements`, marked with `formatVersion`: it
// appears whole or not at all.
bool createCipherFile(const QString& path, const QString& key, const QStringList& statements, int formatVersion,
                      QString* error);

} // namespace velmora
