#pragma once

#include <QString>

namespace velmora {

class Clock;
class Database;
class Dialogs;
class ProgramLock;
class Settings;

// What every window of the program works with: the one database connection, the
// dialogs, the clock, the settings and the data folder for working files.
struct AppContext {
    Database& database;
    Dialogs& dialogs;
    const Clock& clock;
    Settings& settings;
    QString dataFolder;         // ends with "/"
    QString pictureFolder = {}; // where a picture's save dialog starts; ends with "/"
    // The hold on the database this running program keeps, shared with other
    // running copies; a restore takes it alone. Null until the start takes it.
    ProgramLock* programLock = nullptr;
};

} // namespace velmora
