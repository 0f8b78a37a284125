#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace velmora {

// Which file a "-wal" log left beside the attendance file belongs to.
//
// The engine applies a log to whatever file lies beside it once the log's own
// checksums hold, and a copy of the same database (another machine's, an older
// backup copied in by hand) takes the log of the file it replaced: the old
// changes land on the copy's pages and silently damage it. So at every
// checkpoint (the only moment the engine changes the file itself while a log is
// in use) the program records a fingerprint of the file in "<database>-logmark":
// a log left by a killed run was written against the file as that fingerprint
// last saw it.
enum class LogOwner {
    ThisFile,    // the file is the one the log was written against
    Unknown,     // no usable mark (an older version, a checkpoint cut short)
    AnotherFile, // the file was replaced since: the log is not this file's
};

// Whether the log beside the file may be applied to it. Only a recorded mark
// that says another file tells AnotherFile; everything uncertain is Unknown.
LogOwner leftLogOwner(const QString& databasePath);

// Runs `checkpoint` (a checkpoint of the connection to the file) and records
// the file's fingerprint after it. While it runs the mark says a checkpoint is
// under way, so a run killed half way leaves an Unknown, never a wrong verdict.
// Checkpoints of other running copies wait for each other here.
void checkpointWithMark(const QString& databasePath, const std::function<void()>& checkpoint);

// Makes the connection's own checkpoints (the engine's every 1000 pages of log)
// go through checkpointWithMark.
void markCheckpointsOf(sqlite3* db);

// Renames the log aside as
// "<database>-wal.not-this-file-YYYYMMDD-HHMMSS". Returns the new name, or empty
// with *error when it could not be moved.
QString setLogAside(const QString& databasePath, QString* error);

QString logMarkPath(const QString& databasePath);

// Whether a connection, of this process or another, has the file open now: its
// log is then live, whatever any mark says, and is never judged or set aside.
// Connections of this process are the ones registered below; another process's
// show as its hold on the "-shm" file.
bool logInUse(const QString& databasePath);
void registerOpenConnection(const QString& databasePath);
void unregisterOpenConnection(const QString& databasePath);

} // namespace velmora
