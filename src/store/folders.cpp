/*
 * Works out where the program keeps its files from a SystemFolders value, so every choice can also
 * be made from hand-built folders. prepareDataFolder tries the user data folder first, with the
 * notice file write as the probe, and otherwise falls back to a per-user folder under the
 * temporary folder that ownPrivateFolder must accept at both levels. databaseFolder prefers the
 * program's own folder when a database already lies there or when that folder is writable and
 * outside the listed system prefixes.
 */
#include "folders.h"

#include "textencoding.h"

#include "base/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {

SystemFolders SystemFolders::fromSystem()
{
    // Only the data, temp and desktop paths pass through specialFolderPath and get a trailing
    // slash; the program and home folders are kept as the system gives them.
    return {QCoreApplication::applicationDirPath(), specialFolderPath(SpecialFolder::UserData),
            specialFolderPath(SpecialFolder::Temp), specialFolderPath(SpecialFolder::Desktop), QDir::homePath()};
}

QString pictureSaveFolder(const SystemFolders& folders, const QString& dataFolder)
{
    if (!folders.desktopFolder.isEmpty() && QFileInfo(folders.desktopFolder).isDir())
        return withTrailingSlash(folders.desktopFolder);
    if (!folders.homeFolder.isEmpty() && QFileInfo(folders.homeFolder).isDir())
        return withTrailingSlash(folders.homeFolder);
    return dataFolder;
}

QString withTrailingSlash(const QString& path)
{
    // Adds at most one slash: "a/" stays "a/", "a" becomes "a/", and an empty path becomes "/".
    return path.endsWith(u'/') ? path : path + u'/';
}

QString specialFolderPath(SpecialFolder kind)
{
    QString path;
    switch (kind) {
    case SpecialFolder::UserData:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case SpecialFolder::Temp:
        path = QDir::tempPath();
        break;
    case SpecialFolder::Desktop:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    }
    return withTrailingSlash(path);
}

QString noticeFileName()
{
    return u"用户注意.txt"_s;
}

QByteArray noticeFileBytes()
{
    return encodeGbk(u"本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n"_s);
}

namespace {

bool writeNoticeFile(const QString& baseFolder)
{
    // mkpath creates every missing parent, so the notice file's write is what decides whether the
    // folder is usable; the file is written whole on every call.
    if (!QDir().mkpath(baseFolder))
        return false;
    return writeFileWhole(baseFolder + noticeFileName(), noticeFileBytes());
}

// Makes `folder` (mode 0700) or checks the one that is there: a real folder, not
// a link, owned by this user and closed to others. Empty when it is usable.
QString ownPrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    ::mkdir(native.constData(), 0700);
    // The result of mkdir above is ignored; lstat decides in every case, and since it does not
    // follow a link, a link in place of the folder fails S_ISDIR and is refused.
    struct stat info {};
    const QString shown = QDir::toNativeSeparators(folder);
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QCoreApplication::translate("Folders", "无法创建文件夹 %1").arg(shown);
    if (info.st_uid != ::geteuid())
        return QCoreApplication::translate("Folders",
                                           "文件夹 %1 不属于当前用户(可能是别人预先建好的),程序不会在里面写文件。")
            .arg(shown);
    // chmod runs only when group or other bits are set; a folder already at 0700 is left as it is.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QCoreApplication::translate("Folders", "无法把文件夹 %1 设为只有当前用户可以访问").arg(shown);
    return {};
}

} // namespace

QString fallbackBaseFolder(const SystemFolders& folders)
{
    return withTrailingSlash(folders.tempFolder) + u"Orvane-%1/"_s.arg(::geteuid());
}

QString prepareDataFolder(const SystemFolders& folders, QString* problem)
{
    QString base = withTrailingSlash(folders.userDataFolder) + u"Orvane/"_s;
    if (!writeNoticeFile(base)) {
        // The notice file is the test of whether the folder is usable. The
        // fallback lies in a folder every user can write, so it must be this
        // user's own; it gets no notice file.
        base = fallbackBaseFolder(folders);
        QString refused = ownPrivateFolder(base);
        if (refused.isEmpty())
            refused = ownPrivateFolder(base + u"Velmora/"_s);
        if (!refused.isEmpty()) {
            if (problem)
                *problem = refused;
            return {};
        }
        return base + u"Velmora/"_s;
    }
    const QString dataFolder = base + u"Velmora/"_s;
    QDir().mkpath(dataFolder);
    return dataFolder;
}

bool isPortableProgramFolder(const QString& programFolder)
{
    // cleanPath plus the slash makes "/usr" and "/usr/bin/.." both compare as "/usr/" against the
    // prefixes.
    const QString folder = withTrailingSlash(QDir::cleanPath(programFolder));
    // Folders that a package manager fills are never written, even by root.
    static const QStringList systemPrefixes = {u"/usr/"_s, u"/bin/"_s,  u"/sbin/"_s,
                                               u"/opt/"_s, u"/snap/"_s, u"/app/"_s};
    for (const QString& prefix : systemPrefixes) {
        if (folder.startsWith(prefix))
            return false;
    }
    // The probe is created from the template and removed when it goes out of scope, so opening it
    // is the write test and leaves no file behind.
    QTemporaryFile probe(folder + u"velmora-write-test-XXXXXX"_s);
    return probe.open();
}

QString databaseFolder(const SystemFolders& folders)
{
    const QString besideProgram = withTrailingSlash(QDir::cleanPath(folders.programFolder)) + u"Velmora.dat"_s;
    // An existing Velmora.dat beside the program is checked before the write probe, so a read-only
    // portable folder still keeps its own file.
    if (QFileInfo::exists(besideProgram) || isPortableProgramFolder(folders.programFolder))
        return withTrailingSlash(QDir::cleanPath(folders.programFolder));
    return withTrailingSlash(folders.userDataFolder) + u"Velmora/"_s;
}

QString databaseFilePath(const SystemFolders& folders)
{
    return databaseFolder(folders) + u"Velmora.dat"_s;
}

QString settingsFilePath(const SystemFolders& folders)
{
    return databaseFolder(folders) + u"Velmora.ini"_s;
}

} // namespace velmora
