#pragma once

#include <QString>

struct sqlite3;

namespace velmora {

// Opens the database file at `path` (a path, or a "file:" URI when `flags` has
// SQLITE_OPEN_URI) and keys the connection with the database password, waiting up
// to `busyTimeoutMs` for another connection's lock.
//
// The engine turns the password and the salt at the head of the file into the page
// key with 64000 rounds of PBKDF2 on every open, some 40 ms of work; the program
// opens the same file several times in a run (a reader and a writer, checks,
// backups). So the key of a file that has its salt is worked out once per process
// and handed to the engine ready-made, which it accepts for the same file format.
// Should the engine ever derive keys differently from this, the first open that
// the ready-made key cannot read is done again with the password, and the process
// stops working out keys.
//
// Returns the engine's result of the open. *db is set either way (a failed open
// still carries the engine's message) and the caller closes it; whether the key
// reads the file is the caller's first query to tell.
int openKeyed(const QString& path, int flags, const QString& password, int busyTimeoutMs, sqlite3** db);

// How many keys this process has worked out itself, for the tests.
int derivedCipherKeyCount();

} // namespace velmora
