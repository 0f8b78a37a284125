#pragma once

#include <QString>

namespace velmora {

// The system folders the program asks about. Made from the system in the program
// and by hand in tests, so that no test touches the user's real folders.
struct SystemFolders {
    QString programFolder;   // the folder of the executable
    QString userDataFolder;  // QStandardPaths::GenericDataLocation ("~/.local/share")
    QString tempFolder;      // the system's temporary folder
    QString desktopFolder;   // the user's desktop
    QString homeFolder = {}; // the user's home; empty in tests that do not set it

    static SystemFolders fromSystem();
};

enum class SpecialFolder { UserData, Temp, Desktop };

// Where a save dialog for a picture starts: the desktop when that folder exists,
// else the home folder (else the program's data folder), always ending in "/".
QString pictureSaveFolder(const SystemFolders& folders, const QString& dataFolder);

// The path of a system folder, always ending in "/".
QString specialFolderPath(SpecialFolder kind);
QString withTrailingSlash(const QString& path);

// Name of the notice file written into the base folder at every start.
QString noticeFileName();
QByteArray noticeFileBytes();

// Chooses the base folder ("<user data>/Orvane/", or the user's own
// "<temp>/Orvane-<user id>/" when the notice file cannot be written there),
// creates it and "Velmora/" inside it, and returns that data folder with a
// trailing "/". The fallback in the shared temporary folder is made with mode 0700
// and refused when it is not the user's own folder (another user made it, or it
// is a link): then the result is empty and *problem says why.
QString prepareDataFolder(const SystemFolders& folders, QString* problem = nullptr);
// The fallback base folder in the temporary folder, ending in "/".
QString fallbackBaseFolder(const SystemFolders& folders);

// Where "Velmora.dat" and "Velmora.ini" live: beside the program when a
// "Velmora.dat" is already there (even when the folder has become read-only: the
// file is then opened for reading only, never silently replaced by another), or
// when the user can write there and it is not a system folder that a package
// manager fills (a portable copy, a build folder); otherwise "<user data>/Velmora/".
bool isPortableProgramFolder(const QString& programFolder);
QString databaseFolder(const SystemFolders& folders);
QString databaseFilePath(const SystemFolders& folders);
QString settingsFilePath(const SystemFolders& folders);

} // namespace velmora
