/*
 * Names, lists and prunes the dated backup files in a backup folder. backupFileName and
 * backupTimeOf turn a moment into a file name and back, and listBackups keeps only files whose
 * names parse, newest first. newestBackupUntil, hasBackupOfDay and pruneBackups all work from that
 * list. pruneBackups hands the moments to the pure backupsToRemove and deletes the files whose
 * moments come back.
 */
#include "backup/backupfiles.h"

#include "store/database.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The keeping rule: the newest copy of each of up to 7 distinct days and of up to 12 distinct
// months that have a copy.
constexpr int kDailyCopies = 7;
constexpr int kMonthlyCopies = 12;

} // namespace

QString defaultBackupFolder(const QString& databasePath)
{
    return QFileInfo(databasePath).absolutePath() + u"/Velmora-backups"_s;
}

QString backupFolderFor(const Settings& settings, const QString& databasePath)
{
    // Trimmed, so a setting of only spaces falls back to the default folder.
    const QString chosen = settings.backupFolder().trimmed();
    if (chosen.isEmpty())
        return defaultBackupFolder(databasePath);
    // A relative folder is taken from the database's folder, not from wherever
    // the program happened to be started.
    return QDir(QFileInfo(databasePath).absolutePath()).absoluteFilePath(chosen);
}

QString backupFolderFor(const Settings& settings, const Database& database)
{
    if (!database.isServer())
        return backupFolderFor(settings, database.filePath());
    // A server has no file, so the folder is found as if the database were "Velmora.dat" beside
    // the settings file; a relative setting is then taken from the settings file's folder.
    return backupFolderFor(settings, QFileInfo(settings.filePath()).absolutePath() + u"/Velmora.dat"_s);
}

QString backupFileName(const QDateTime& taken)
{
    return u"Velmora-%1.dat"_s.arg(taken.toString(u"yyyyMMdd-HHmmss"_s));
}

QString firstFreePathFrom(const std::function<QString(const QDateTime&)>& pathAt, QDateTime moment)
{
    QString path = pathAt(moment);
    // The link test is needed because exists() follows a link and is false for one that leads
    // nowhere. Example: with 10:00:00 and 10:00:01 taken, the result is the 10:00:02 name.
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        moment = moment.addSecs(1);
        path = pathAt(moment);
    }
    return path;
}

QString freeBackupPath(const QString& folder, QDateTime moment)
{
    return firstFreePathFrom([&folder](const QDateTime& at) -> QString { return folder + u'/' + backupFileName(at); },
                             moment);
}

QDateTime backupTimeOf(const QString& fileName)
{
    static const QRegularExpression pattern(u"^Velmora-(\\d{8}-\\d{6})\\.dat$"_s);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    // An impossible stamp such as month 13 gives an invalid moment, which listBackups skips.
    return QDateTime::fromString(match.captured(1), u"yyyyMMdd-HHmmss"_s);
}

QList<BackupEntry> listBackups(const QString& folder)
{
    QList<BackupEntry> entries;
    const QDir dir(folder);
    // The wildcard also matches names like "Velmora-old.dat"; the valid-moment test below drops
    // them.
    for (const QFileInfo& info : dir.entryInfoList({u"Velmora-*.dat"_s}, QDir::Files)) {
        const QDateTime taken = backupTimeOf(info.fileName());
        if (taken.isValid())
            entries.append({info.absoluteFilePath(), taken});
    }
    std::sort(entries.begin(), entries.end(),
              [](const BackupEntry& a, const BackupEntry& b) { return a.taken > b.taken; });
    return entries;
}

std::optional<BackupEntry> newestBackupUntil(const QString& folder, const QDateTime& now)
{
    for (const BackupEntry& entry : listBackups(folder)) {
        // The list is newest first, so the first entry not after `now` is the newest such one.
        if (entry.taken <= now)
            return entry;
    }
    return std::nullopt;
}

QList<QDateTime> backupsToRemove(const QList<QDateTime>& taken, const QDate& today)
{
    QList<QDateTime> newestFirst = taken;
    // Newest first, so the first copy met of each day or month is the one that stays.
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());

    QSet<QDate> days;
    QSet<QDate> months;
    QList<QDateTime> removed;
    for (const QDateTime& moment : std::as_const(newestFirst)) {
        const QDate day = moment.date();
        // A copy named by a clock that ran ahead is kept, and takes the place of
        // no real day or month: it would otherwise push them out until its date.
        if (day > today)
            continue;
        bool keep = false;
        // Example with one copy on each of 8 days in one month: the 7 newest fill the day slots;
        // the 8th finds the day slots full and its month already held, so it is removed.
        if (!days.contains(day) && days.size() < kDailyCopies) {
            days.insert(day);
            keep = true;
        }
        // The months that have a copy, not the calendar's last twelve: a clock
        // that once ran years ahead, or a year without the program, does not
        // empty the monthly copies.
        const QDate month(day.year(), day.month(), 1);
        // Months taken by daily copies fill month slots too, so an older month keeps only its
        // newest copy once its day is outside the 7.
        if (!months.contains(month) && months.size() < kMonthlyCopies) {
            months.insert(month);
            keep = true;
        }
        if (!keep)
            removed.append(moment);
    }
    return removed;
}

int pruneBackups(const QString& folder, const QDate& today)
{
    const QList<BackupEntry> entries = listBackups(folder);
    QList<QDateTime> moments;
    for (const BackupEntry& entry : entries)
        moments.append(entry.taken);
    const QList<QDateTime> removed = backupsToRemove(moments, today);
    int count = 0;
    for (const BackupEntry& entry : entries) {
        // A file that cannot be deleted stays and is not counted.
        if (removed.contains(entry.taken) && QFile::remove(entry.path))
            ++count;
    }
    return count;
}

bool hasBackupOfDay(const QString& folder, const QDate& day)
{
    const QList<BackupEntry> entries = listBackups(folder);
    return std::any_of(entries.begin(), entries.end(), [&](const BackupEntry& e) { return e.taken.date() == day; });
}

} // namespace velmora
