/*
 * Writes, finds, checks and restores backups of the attendance database, for a local keyed file
 * and for data on a server. writeBackupCopy() writes a backup as a copy of the file or as a server
 * export into a keyed file. newestGoodBackup() returns the first listed backup that passes the
 * check, and findDamage() pairs that backup with a file whose own check failed. restoreBackup()
 * checks the backup, backs up and closes the connected file, and renames the file in place aside.
 * It then copies the backup in under a temporary name and renames it over, and a failure puts the
 * kept file back. restoreServerBackup() replaces the server's tables instead.
 */
#include "backup/backupcopy.h"

#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/messagetext.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/pgmigration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A keyed file written from the server's data, as a file backup is written:
// under a name of its own until it is whole and checked, then renamed.
bool copyServerData(Database& server, const QString& key, const QString& target, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    // The error names the folder that could not be made.
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "备份没有完成:不能创建备份文件夹 %1")
                     .arg(native(folder));
        return false;
    }
    // The file's first administrator password row is replaced by the server's.
    const MigrationResult copied = copyServerToFile(server, target, key, QString());
    if (!copied.ok) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "备份没有完成:%1").arg(copied.error);
        return false;
    }
    syncPath(folder, true);
    return true;
}

// Returns the path written, or an empty string when the copy failed. takeBackup passes prune as
// true. restoreBackup passes false, so its copy of the file about to be replaced does not prune
// the folder.
QString takeBackupInto(Database& source, const QString& key, const QString& folder, const Clock& clock, bool prune,
                       QString* error)
{
    // copyDatabase() makes the folder, or says why it cannot.
    const QString target = freeBackupPath(QDir(folder).absolutePath(), clock.now());
    if (!writeBackupCopy(source, key, target, error))
        return {};
    if (prune)
        pruneBackups(folder, clock.today());
    return target;
}

} // namespace

// The kind of copy follows the source: a server is exported into a keyed file, and a local file is
// copied.
bool writeBackupCopy(Database& source, const QString& key, const QString& targetPath, QString* error)
{
    return source.isServer() ? copyServerData(source, key, targetPath, error)
                             : copyDatabase(source, key, targetPath, error);
}

QString takeBackup(Database& source, const QString& key, const QString& folder, const Clock& clock, QString* error)
{
    return takeBackupInto(source, key, folder, clock, true, error);
}

// The order from listBackups decides which backup is found: the first that passes is returned. A
// failed check moves on to the next backup. A stop ends the search with none, so a stopped search
// is never mistaken for a good backup.
std::optional<BackupEntry> newestGoodBackup(const QString& folder, const QString& key,
                                            const StopRequested& stopRequested)
{
    for (const BackupEntry& backup : listBackups(folder)) {
        QString problem;
        switch (checkDatabaseFile(backup.path, key, true, stopRequested, &problem)) {
        case CheckResult::Passed:
            return backup;
        case CheckResult::Stopped:
            return std::nullopt;
        case CheckResult::Failed:
            break;
        }
    }
    return std::nullopt;
}

// Gives a finding only when the file's own check failed; a passed or stopped check gives none. A
// stop during the search for a backup also gives none, because the empty backup would otherwise
// read as "no good backup".
std::optional<DamageFinding> findDamage(const QString& databasePath, const QString& key, const QString& folder,
                                        const StopRequested& stopRequested)
{
    DamageFinding finding;
    if (checkDatabaseFile(databasePath, key, true, stopRequested, &finding.problem) != CheckResult::Failed)
        return std::nullopt;
    finding.backup = newestGoodBackup(folder, key, stopRequested);
    if (stopRequested && stopRequested())
        return std::nullopt;
    return finding;
}

// Counts over a read-only connection. A file that does not open gives a default BackupSummary, not
// an error.
BackupSummary summarizeDatabaseFile(const QString& path, const QString& key)
{
    BackupSummary summary;
    Database database;
    QString error;
    if (!database.connectReadOnly(path, key, &error))
        return summary;
    summary.people = int(namesOf(readNameList(database)).size());
    summary.records = countAttendanceRecords(database);
    return summary;
}

// The path gets ".damaged-" or ".before-restore-" and the moment as yyyyMMdd-HHmmss, so kept files
// of one database sort by time.
QString keptFileName(const QString& databasePath, KeptFileKind kind, const QDateTime& when)
{
    const QString what = kind == KeptFileKind::Damaged ? u".damaged-"_s : u".before-restore-"_s;
    return databasePath + what + when.toString(u"yyyyMMdd-HHmmss"_s);
}

QString damagedFileName(const QString& databasePath, const QDateTime& when)
{
    return keptFileName(databasePath, KeptFileKind::Damaged, when);
}

QString freeKeptFilePath(const QString& databasePath, KeptFileKind kind, const QDateTime& when)
{
    // Never over an earlier kept file.
    return firstFreePathFrom([&](const QDateTime& at) { return keptFileName(databasePath, kind, at); }, when);
}

// The -shm is only removed, not moved: SQLite rebuilds it when a file is opened. A failed rename
// leaves every file where it was.
bool keepFileAside(const QString& databasePath, const QString& keptPath, QString* error)
{
    // QFile::rename() never replaces a file of the new name.
    QFile file(databasePath);
    if (!file.rename(keptPath)) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "无法把文件 %1 改名保留为 %2(%3)")
                     .arg(native(databasePath), native(keptPath), file.errorString());
        return false;
    }
    // The "-wal" holds pages of that file: it goes with it.
    if (QFileInfo::exists(databasePath + u"-wal"_s))
        QFile::rename(databasePath + u"-wal"_s, keptPath + u"-wal"_s);
    QFile::remove(databasePath + u"-shm"_s);
    return true;
}

// Returns the kept path, or an empty string when the rename failed.
QString keepDamagedFile(const QString& databasePath, const QDateTime& when, QString* error)
{
    const QString kept = freeKeptFilePath(databasePath, KeptFileKind::Damaged, when);
    return keepFileAside(databasePath, kept, error) ? kept : QString();
}

bool restoreBackup(Database& database, const QString& databasePath, const QString& key, const QString& backupPath,
                   const QString& folder, const Clock& clock, QString* error, const QString& keptPath)
{
    QString problem;
    if (!verifyDatabaseFile(backupPath, key, false, &problem)) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "不能用 %1 恢复:%2。数据库没有改动。")
                     .arg(native(backupPath), withoutFinalFullStop(problem));
        return false;
    }
    // The current file is kept before anything replaces it.
    if (database.isConnected()) {
        // A failed copy of the current file stops the restore before the file is touched.
        if (takeBackupInto(database, key, folder, clock, false, &problem).isEmpty()) {
            *error = QCoreApplication::translate("velmora::BackupCopy", "恢复没有进行:当前的数据库没能先备份下来。%1")
                         .arg(problem);
            return false;
        }
        // Closed so that the file can be renamed aside.
        database.close();
    }
    // The caller's keptPath is the name its question showed the user. Without one, a
    // before-restore name from now is used. The same name also prefixes a replaced -wal further
    // down.
    const QString keptName =
        keptPath.isEmpty() ? freeKeptFilePath(databasePath, KeptFileKind::BeforeRestore, clock.now()) : keptPath;
    QString kept;
    // A missing file is no error: kept stays empty, and a failure then has nothing to put back.
    if (!database.isConnected() && QFileInfo::exists(databasePath)) {
        if (!keepFileAside(databasePath, keptName, &problem)) {
            *error = QCoreApplication::translate("velmora::BackupCopy", "恢复没有进行:%1").arg(problem);
            return false;
        }
        kept = keptName;
    }

    const QString incoming = databasePath + u".restoring"_s;
    // Clears what an interrupted earlier restore left. QFile::copy does not write over an existing
    // file, so a leftover would make the copy fail.
    removeWithCompanions(incoming);
    const auto failed = [&](const QString& reason) {
        removeWithCompanions(incoming);
        // The file that was in place goes back to its name: a failed restore
        // leaves the program with the file it had.
        if (!kept.isEmpty() && !QFileInfo::exists(databasePath) && QFile::rename(kept, databasePath) &&
            QFileInfo::exists(kept + u"-wal"_s))
            QFile::rename(kept + u"-wal"_s, databasePath + u"-wal"_s);
        *error = QCoreApplication::translate("velmora::BackupCopy", "恢复没有完成,数据库文件没有换掉:%1").arg(reason);
        return false;
    };
    if (!QFile::copy(backupPath, incoming))
        return failed(QCoreApplication::translate("velmora::BackupCopy", "无法把备份复制到 %1")
                          .arg(native(QFileInfo(databasePath).absolutePath())));
    if (!syncPath(incoming, false))
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // What is left beside the old file belongs to it, not to the restored one.
    const QString wal = databasePath + u"-wal"_s;
    // A -wal beside the database would be replayed by SQLite into the restored file. A non-empty
    // one is renamed next to the kept file, and an empty one is simply removed.
    if (QFileInfo::exists(wal) && QFileInfo(wal).size() > 0)
        QFile::rename(wal, keptName + u"-replaced-wal"_s);
    QFile::remove(wal);
    QFile::remove(databasePath + u"-shm"_s);
    // POSIX rename replaces an existing target in one step; QFile::rename would refuse.
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(databasePath).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // With true, syncPath is given the folder, which now holds the new name.
    syncPath(QFileInfo(databasePath).absolutePath(), true);
    return true;
}

bool restoreServerBackup(Database& server, const QString& key, const QString& backupPath, const QString& folder,
                         const Clock& clock, QString* error, QString* keptBackup)
{
    QString problem;
    if (!verifyDatabaseFile(backupPath, key, false, &problem)) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "不能用 %1 恢复:%2。服务器上的数据没有改动。")
                     .arg(native(backupPath), withoutFinalFullStop(problem));
        return false;
    }
    // mayReplaceServerData writes its own reason into error when it refuses.
    if (!mayReplaceServerData(server, error))
        return false;
    Database backup;
    // Opened read-only, so the backup file is never changed by the restore.
    if (!backup.connectReadOnly(backupPath, key, &problem)) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "不能用 %1 恢复:%2。服务器上的数据没有改动。")
                     .arg(native(backupPath), withoutFinalFullStop(problem));
        return false;
    }
    // The server's tables have every step; a copy that lacks one may hold what
    // their keys refuse.
    if (backup.lacksSchemaSteps()) {
        *error = QCoreApplication::translate("velmora::BackupCopy",
                                             "备份 %1 是旧版本的格式,不能直接恢复到服务器。请先把它恢复成一个数据库"
                                             "文件并用程序打开一次(程序会把它升级),再用 velmora migrate 搬到服务器。"
                                             "服务器上的数据没有改动。")
                     .arg(native(backupPath));
        return false;
    }
    // What the server holds now is kept first, as a backup like any other,
    // written in the restore's own transaction once the tables are locked.
    const QString kept = freeBackupPath(QDir(folder).absolutePath(), clock.now());
    // replaceServerData writes the kept backup into this folder, so the folder must exist first.
    if (!QDir().mkpath(QFileInfo(kept).absolutePath())) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "恢复没有进行:服务器现在的数据没能先备份下来。%1")
                     .arg(QCoreApplication::translate("velmora::BackupCopy", "不能创建备份文件夹 %1")
                              .arg(native(QFileInfo(kept).absolutePath())));
        return false;
    }
    // One call locks the tables, writes their present content to kept and replaces it with the
    // backup's.
    const MigrationResult replaced = replaceServerData(backup, server, kept, key);
    // kept may exist even when the replace failed. Its path is still reported so that the server's
    // earlier data can be found.
    if (QFileInfo::exists(kept)) {
        syncPath(QFileInfo(kept).absolutePath(), true);
        if (keptBackup)
            *keptBackup = kept;
    }
    if (!replaced.ok) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "恢复没有完成:%1").arg(replaced.error);
        return false;
    }
    return true;
}

} // namespace velmora
