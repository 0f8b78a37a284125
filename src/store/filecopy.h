#pragma once

#include <QString>

#include <functional>

namespace velmora {

class Database;

// The engine's own work on whole files: copies, integrity checks and counts that
// go past the tables, for backups and restores.

// A consistent copy of an open attendance file, keyed with the same key, made by
// the engine's online backup: the copy holds the file as one moment saw it, also
// while another connection writes. It is written under a temporary name in the
// target's folder, flushed to the disk, and only then renamed to `targetPath`, so
// a failure (a full disk, a folder that cannot be written) leaves no file under
// the target's name and no partial file at all. On failure *error says why, in
// Chinese.
// When `source` is a file on the disk open for writing, with no transaction of
// its own, its bytes are copied as they lie (the same key): the write lock is held
// for the copy only. Otherwise, and when the copy does not open with `key`, the
// engine's backup copies it page by page. *method says which was used.
enum class CopyMethod { FileBytes, EngineBackup };
bool copyDatabase(Database& source, const QString& key, const QString& targetPath, QString* error,
                  CopyMethod* method = nullptr);
// The same from a connection of its own to the file at `databasePath`, opened
// for reading only: for a copy taken beside the program's own connection.
bool copyDatabaseFile(const QString& databasePath, const QString& key, const QString& targetPath, QString* error);

// Whether the file opens with the key as a Velmora database and passes the
// engine's integrity check (`quick` : the quicker check that skips the indexes'
// contents). Reads only; *problem says what is wrong.
bool verifyDatabaseFile(const QString& path, const QString& key, bool quick, QString* problem);

// The same check for a thread that must give up at once when asked: the engine
// polls `stopRequested` while it reads, and a check it stops ends as Stopped.
enum class CheckResult { Passed, Failed, Stopped };
using StopRequested = std::function<bool()>;
CheckResult checkDatabaseFile(const QString& path, const QString& key, bool quick, const StopRequested& stopRequested,
                              QString* problem);

// The number of attendance records in the file; -1 when it cannot be read.
qint64 countAttendanceRecords(Database& database);

// Flushes a file or a folder to the disk; errno is kept on failure.
bool syncPath(const QString& path, bool folder);
// Removes a database file with the journal, "-wal" and "-shm" beside it.
void removeWithCompanions(const QString& path);

} // namespace velmora
