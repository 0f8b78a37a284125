#pragma once

#include "backup/backupfiles.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

namespace velmora {

class Clock;
class Database;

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
bool copyDatabase(sqlite3* source, const QString& key, const QString& targetPath, QString* error,
                  CopyMethod* method = nullptr);
// The same from a connection of its own to the file at `databasePath`, opened
// for reading only: for a copy taken beside the program's own connection.
bool copyDatabaseFile(const QString& databasePath, const QString& key, const QString& targetPath, QString* error);

// A new backup of the open database into `folder` named by the clock's moment
// ("Velmora-YYYYMMDD-HHMMSS.dat"), then the old ones the keeping rule drops are
// removed. Returns the new file's path, or empty with *error.
QString takeBackup(sqlite3* source, const QString& key, const QString& folder, const Clock& clock, QString* error);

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

// The newest backup in the folder that opens with the key and passes the quick
// check; nothing when none does (or when stopped).
std::optional<BackupEntry> newestGoodBackup(const QString& folder, const QString& key,
                                            const StopRequested& stopRequested = {});

// What a check of the attendance file found when it failed: what is wrong, and
// the backup that could replace it.
struct DamageFinding {
    QString problem;
    std::optional<BackupEntry> backup;
};
// Checks the file at `databasePath` on a read-only connection of its own and,
// when it fails, looks for the newest good backup in `folder`. Nothing when the
// file passes or the check was stopped.
std::optional<DamageFinding> findDamage(const QString& databasePath, const QString& key, const QString& folder,
                                        const StopRequested& stopRequested);

// What a backup holds, for the list of backups.
struct BackupSummary {
    int people = -1;     // names in the roster
    qint64 records = -1; // attendance records
};
BackupSummary summarizeDatabaseFile(const QString& path, const QString& key);

// "Velmora.dat.damaged-YYYYMMDD-HHMMSS": where a file that failed at start is kept.
QString damagedFileName(const QString& databasePath, const QDateTime& when);
// Renames the file (and the "-wal" beside it) out of the way under the damaged
// name; never deletes it. Returns the new path, or empty with *error.
QString keepDamagedFile(const QString& databasePath, const QDateTime& when, QString* error);

// Puts the backup at `backupPath` in place of the database at `databasePath`: the
// backup must open with the key and pass the integrity check. The current file is
// first kept: copied as a new backup into `folder` when `database` holds it open,
// else renamed to its damaged name. The restored file is copied beside the
// database and renamed over it, so the database is either the old file or the
// whole backup. `database` is closed; the caller connects again.
bool restoreBackup(Database& database, const QString& databasePath, const QString& key, const QString& backupPath,
                   const QString& folder, const Clock& clock, QString* error);

} // namespace velmora
