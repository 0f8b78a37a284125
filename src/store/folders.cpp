#include "folders.h"

#include "textencoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace velmora {

SystemFolders SystemFolders::fromSystem()
{
    return {QCoreApplication::applicationDirPath(), specialFolderPath(SpecialFolder::UserData),
            specialFolderPath(SpecialFolder::Temp), specialFolderPath(SpecialFolder::Desktop)};
}

QString withTrailingSlash(const QString& path)
{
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
    if (!QDir().mkpath(baseFolder))
        return false;
    QSaveFile file(baseFolder + noticeFileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(noticeFileBytes());
    return file.commit();
}

} // namespace

QString prepareDataFolder(const SystemFolders& folders)
{
    QString base = withTrailingSlash(folders.userDataFolder) + u"Orvane/"_s;
    if (!writeNoticeFile(base)) {
        // The notice file is the test of whether the folder is usable; the
        // fallback gets no notice file.
        base = withTrailingSlash(folders.tempFolder) + u"Orvane/"_s;
        QDir().mkpath(base);
    }
    const QString dataFolder = base + u"Velmora/"_s;
    QDir().mkpath(dataFolder);
    return dataFolder;
}

bool isPortableProgramFolder(const QString& programFolder)
{
    const QString folder = withTrailingSlash(QDir::cleanPath(programFolder));
    // Folders that a package manager fills are never written, even by root.
    static const QStringList systemPrefixes = {u"/usr/"_s, u"/bin/"_s,  u"/sbin/"_s,
                                               u"/opt/"_s, u"/snap/"_s, u"/app/"_s};
    for (const QString& prefix : systemPrefixes) {
        if (folder.startsWith(prefix))
            return false;
    }
    QTemporaryFile probe(folder + u"velmora-write-test-XXXXXX"_s);
    return probe.open();
}

QString databaseFolder(const SystemFolders& folders)
{
    if (isPortableProgramFolder(folders.programFolder))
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
