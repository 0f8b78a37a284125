#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class Database;
class Settings;

// The backup copies of the attendance file: "Velmora-YYYYMMDD-HHMMSS.dat" in the
// backup folder, named by the moment they were taken.

// "Velmora-backups/" beside the database, or the folder the settings name.
QString defaultBackupFolder(const QString& databasePath);
QString backupFolderFor(const Settings& settings, const QString& databasePath);
// The backup folder of the open database: that of its file, or, for the data of
// a server, the one the settings file that names the server would give its file.
QString backupFolderFor(const Settings& settings, const Database& database);

QString backupFileName(const QDateTime& taken);
// The first of the paths `pathAt` gives for `moment`, a second later, two
// seconds later… that nothing holds: no file, and no link, even one that
// leads nowhere. The one search behind every file named by its moment.
QString firstFreePathFrom(const std::function<QString(const QDateTime&)>& pathAt, QDateTime moment);
// A free backup path in `folder` for this moment: a second backup in the same
// second gets the next second's name instead of replacing the first.
QString freeBackupPath(const QString& folder, QDateTime moment);
// The moment a backup's file name tells; invalid for any other name.
QDateTime backupTimeOf(const QString& fileName);

struct BackupEntry {
    QString path;
    QDateTime taken;
};

// The backups in the folder, newest first.
QList<BackupEntry> listBackups(const QString& folder);
// The newest of them taken no later than `now`: a copy named by a clock that ran
// ahead is not the newest. Nothing when there is none.
std::optional<BackupEntry> newestBackupUntil(const QString& folder, const QDateTime& now);

// Which of these backup moments to remove so that the newest copy of each of the
// newest 7 days that have one stays, and the newest copy of each of the newest 12
// months that have one. Copies dated after `today` (taken while the clock ran
// ahead) are never removed and count for neither. Pure: no files, no clock.
QList<QDateTime> backupsToRemove(const QList<QDateTime>& taken, const QDate& today);

// Removes the backups that backupsToRemove() names from the folder. Returns the
// number of files removed.
int pruneBackups(const QString& folder, const QDate& today);

// Whether the folder holds a backup taken on this day.
bool hasBackupOfDay(const QString& folder, const QDate& day);

} // namespace velmora
