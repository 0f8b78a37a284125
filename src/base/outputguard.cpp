#include "base/outputguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

struct ProtectedDatabase {
    QString databasePath; // absolute
    QString backupFolder; // absolute, or empty
};

QMutex& protectedMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<ProtectedDatabase>& protectedDatabases()
{
    static QList<ProtectedDatabase> databases;
    return databases;
}

// The path with its folder's links resolved, so that two spellings of one place
// compare equal even when the file itself does not exist yet.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

QString resolvedFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// The file a path names, followed through links, when there is one.
bool sameFile(const struct stat& a, const QString& path)
{
    struct stat b {};
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QStringList filesOf(const ProtectedDatabase& database)
{
    const QString& path = database.databasePath;
    return {path, path + u"-wal"_s, path + u"-shm"_s, path + u"-journal"_s,
            QFileInfo(path).absolutePath() + u"/Velmora.ini"_s};
}

} // namespace

void protectDatabaseFiles(const QString& databasePath, const QString& backupFolder)
{
    const ProtectedDatabase entry{QFileInfo(databasePath).absoluteFilePath(),
                                  backupFolder.isEmpty() ? QString() : QFileInfo(backupFolder).absoluteFilePath()};
    const QMutexLocker lock(&protectedMutex());
    for (const ProtectedDatabase& known : std::as_const(protectedDatabases())) {
        if (known.databasePath == entry.databasePath && known.backupFolder == entry.backupFolder)
            return;
    }
    protectedDatabases().append(entry);
}

void forgetProtectedFiles()
{
    const QMutexLocker lock(&protectedMutex());
    protectedDatabases().clear();
}

bool isProtectedFile(const QString& path)
{
    const QString candidate = resolvedPath(path);
    struct stat target {};
    // Followed through a link: a link to the database is the database.
    const bool exists = ::stat(QFile::encodeName(candidate).constData(), &target) == 0;
    const QMutexLocker lock(&protectedMutex());
    for (const ProtectedDatabase& database : std::as_const(protectedDatabases())) {
        for (const QString& file : filesOf(database)) {
            if (resolvedPath(file) == candidate || (exists && sameFile(target, file)))
                return true;
        }
        if (!database.backupFolder.isEmpty()) {
            const QString folder = resolvedFolder(database.backupFolder);
            if (candidate.startsWith(folder + u'/'))
                return true;
        }
    }
    return false;
}

bool outputPathAllowed(const QString& path, QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.isEmpty())
        return refuse(QCoreApplication::translate("OutputGuard", "没有给出文件名"));
    if (isProtectedFile(path))
        return refuse(QCoreApplication::translate(
            "OutputGuard", "这是程序自己的数据文件(数据库、设置或备份),不能被导出覆盖"));
    struct stat info {};
    if (::lstat(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &info) != 0)
        return true; // a new file; whether the folder takes it is the writer's to find out
    if (S_ISLNK(info.st_mode))
        return refuse(QCoreApplication::translate("OutputGuard", "这是一个符号链接,不能写入"));
    if (S_ISDIR(info.st_mode))
        return refuse(QCoreApplication::translate("OutputGuard", "这是一个文件夹"));
    if (!S_ISREG(info.st_mode))
        return refuse(QCoreApplication::translate("OutputGuard", "这不是普通文件(设备、管道或套接字),不能写入"));
    // The new file takes the old one's place with this process's owner: a file
    // of another user (root writing into someone's folder) is left to its owner.
    if (info.st_uid != ::geteuid())
        return refuse(QCoreApplication::translate("OutputGuard", "这个文件属于另一个用户,不能替换"));
    return true;
}

} // namespace velmora
