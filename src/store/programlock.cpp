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

ProgramLock::ProgramLock(const QString& databasePath, Kind kind, int waitMs)
{
    const QString lockPath = lockFilePath(databasePath);
    const QByteArray native = QFile::encodeName(lockPath);
    // Never through a link, and never a device or a pipe: only ever a plain file
    // of our own, left in place between runs (removing it would race with a
    // program that is just taking it).
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0 && (errno == EACCES || errno == EROFS))
        m_fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_problem = QCoreApplication::translate("ProgramLock", "无法打开锁文件 %1(%2)")
                        .arg(QDir::toNativeSeparators(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
        return;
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
            return;
        }
        QThread::msleep(20);
    }
    m_held = true;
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
