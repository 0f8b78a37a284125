#pragma once

#include <QString>

namespace velmora {

// Every file the program writes on the user's behalf (exports, pay statements,
// pictures, a backup to a named file) is checked here first. An output never
// replaces the program's own files, never writes through a symbolic link, onto
// a device or into a FIFO, and never takes over another user's file.

// Marks the database at `databasePath` as open: from now on no output may
// replace it, its "-wal", "-shm" and "-journal", the "Velmora.ini" beside it, or
// any file in `backupFolder` (which may be empty when there is none).
void protectDatabaseFiles(const QString& databasePath, const QString& backupFolder);

// Forgets every file marked by protectDatabaseFiles (when a test is done with it).
void forgetProtectedFiles();

// Whether `path` names one of the files protectDatabaseFiles marked, under any
// name: another spelling of the path, a link to it, a hard link.
bool isProtectedFile(const QString& path);

// Whether an output may be written at `path`. When not, *reason (when given) says
// why in one line of Chinese, to follow "无法写入文件 …:".
bool outputPathAllowed(const QString& path, QString* reason = nullptr);

} // namespace velmora
