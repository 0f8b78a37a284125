#include "programlock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {

QString ProgramLock::lockFilePath(const QString& databasePath)
{
    return databasePath + u"-lock"_s;
}

ProgramLock::ProgramLock(const QString& databasePath, Kind kind, int waitMs) : m_databasePath(databasePath), m_kind(kind)
{
    take(kind, waitMs);
}

bool ProgramLock::take(Kind kind, int waitMs)
{
    m_problem.clear();
    if (m_fd < 0) {
        const QString lockPath = lockFilePath(m_databasePath);
        const QByteArray native = QFile::encodeName(lockPath);
        // Never through a link, and never a device or a pipe: only ever a plain
        // file of our own, left in place between runs (removing it would race
        // with a program that is just taking it).
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            m_problem = QCoreApplication::translate("ProgramLock", "无法打开锁文件 %1(%2)")
                            .arg(QDir::toNativeSeparators(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    const int operation = (kind == Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const QDeadlineTimer deadline(waitMs);
    while (::flock(m_fd, operation) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            m_problem = errno == EWOULDBLOCK
                            ? QCoreApplication::translate("ProgramLock", "另一个 Velmora 正在使用这个数据库")
                            : QString::fromLocal8Bit(std::strerror(errno));
            ::close(m_fd);
            m_fd = -1;
            m_held = false;
            return false;
        }
        QThread::msleep(20);
    }
    m_kind = kind;
    m_held = true;
    return true;
}

bool ProgramLock::change(Kind kind)
{
    if (m_held && m_kind == kind)
        return true;
    const Kind before = m_kind;
    const bool wasHeld = m_held;
    if (take(kind, 0))
        return true;
    // flock() has let go of the old kind on its way: it is taken again. The
    // exclusive hold of a restore may keep it a moment.
    const QString problem = m_problem;
    if (wasHeld)
        take(before, before == Shared ? 10000 : 0);
    m_problem = problem;
    return false;
}

ProgramLock::~ProgramLock()
{
    release();
}

void ProgramLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock with the file
    m_fd = -1;
    m_held = false;
}

} // namespace velmora
