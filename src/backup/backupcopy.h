#pragma once

#include "backup/backupfiles.h"
#include "store/filecopy.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>


namespace velmora {

class Clock;
class Database;

// A keyed copy of the open database at `targetPath`, which must not exist: a
// file's consistent copy (see copyDatabase), or a new file written from a
// server's data (see takeBackup). Nothing is left under the name on failure.
bool writeBackupCopy(Database& source, const QString& key, const QString& targetPath, QString* error);

// A new backup of the open database into `folder` named by the clock's moment
// ("Velmora-YYYYMMDD-HHMMSS.dat"), then the old ones the keeping rule drops are
// removed. Returns the new file's path, or empty with *error. The data of a
// server is written as a new file keyed with `key` from one consistent
// snapshot, checked table by table before it takes its name: every backup
// opens as a file.
QString takeBackup(Database& source, const QString& key, const QString& folder, const Clock& clock, QString* error);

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

// What the file a restore or a recovery moves out of the way is: one that
// failed its check, or the sound file that was in place before a restore.
enum class KeptFileKind { Damaged, BeforeRestore };
// "Velmora.dat.damaged-YYYYMMDD-HHMMSS" or "Velmora.dat.before-restore-YYYYMMDD-HHMMSS".
QString keptFileName(const QString& databasePath, KeptFileKind kind, const QDateTime& when);
QString damagedFileName(const QString& databasePath, const QDateTime& when);
// The first of those names from `when` on, a second later at a time, that no
// file has yet: worked out once, so that what the user is told is the name the
// file gets.
QString freeKeptFilePath(const QString& databasePath, KeptFileKind kind, const QDateTime& when);
// Renames the file (and the "-wal" beside it) out of the way to `keptPath`;
// never deletes it, and never renames over a file. Returns whether it moved,
// with *error when not.
bool keepFileAside(const QString& databasePath, const QString& keptPath, QString* error);
// The same under the first free damaged name from `when` on. Returns the new
// path, or empty with *error.
QString keepDamagedFile(const QString& databasePath, const QDateTime& when, QString* error);

// Puts the backup at `backupPath` in place of the database at `databasePath`: the
// backup must open with the key and pass the integrity check. The current file is
// first kept: copied as a new backup into `folder` when `database` holds it open,
// then renamed to `keptPath` (its name before the restore when none is given).
// The restored file is copied beside the database and renamed over it, so the
// database is either the old file or the whole backup. `database` is closed; the
// caller connects again.
bool restoreBackup(Database& database, const QString& databasePath, const QString& key, const QString& backupPath,
                   const QString& folder, const Clock& clock, QString* error, const QString& keptPath = {});

// Puts the backup at `backupPath` in place of everything the server `server`
// holds: the backup must open with the key, pass the integrity check and have
// every schema step, and the server's login role must be an administrator's
// (*error says so otherwise, before anything is written). What the server
// holds is first kept as a backup in `folder` (its path in *keptBackup), then
// replaced in one transaction that the other PCs are told of. Returns whether
// the server holds the backup's data now.
bool restoreServerBackup(Database& server, const QString& key, const QString& backupPath, const QString& folder,
                         const Clock& clock, QString* error, QString* keptBackup = nullptr);

} // namespace velmora
