#pragma once

#include <QString>

namespace velmora {

// A claim on the attendance file held by a running program: a lock on the file
// "<database>-lock" beside it. Every running program holds it shared for its
// whole run; a restore, which puts another file in the database's place, holds
// it exclusively, and so never runs under a program that has the file open.
//
// The lock is flock()'s, which belongs to this lock's own open file: a file
// dialog or anything else in the process that opens and closes the same file
// does not drop it, as it would the engine's own record locks.
class ProgramLock {
public:
    enum Kind { Shared, Exclusive };
    // Tries to take the lock, waiting at most `waitMs` for a holder of the other
    // kind to let go. isHeld() tells whether it was taken.
    ProgramLock(const QString& databasePath, Kind kind, int waitMs = 0);
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    bool isHeld() const { return m_held; }
    // Why the lock was not taken, in Chinese: another program holds it, or the
    // lock file could not be opened. Empty when held.
    QString problem() const { return m_problem; }
    // Lets go of the lock early.
    void release();
    // Turns the lock into one of the other kind on the same open file, without
    // waiting: a program that holds it shared takes it exclusively for a
    // restore, and shared again after. When that fails (another program holds
    // it) the lock is taken again as it was, and problem() says why. Not
    // atomic: while the kind changes another program may take the lock.
    bool change(Kind kind);

    static QString lockFilePath(const QString& databasePath);

private:
    bool take(Kind kind, int waitMs);

    QString m_databasePath;
    Kind m_kind;
    int m_fd = -1;
    bool m_held = false;
    QString m_problem;
};

} // namespace velmora
