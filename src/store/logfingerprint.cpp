#include "logfingerprint.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The engine's own default for a checkpoint of a growing log.
constexpr int kCheckpointFrames = 1000;
// The salt and the page that names the file's size and schema, and the last
// page: cheap to read, and any copy of another moment differs in them or in
// the size or time.
constexpr qint64 kEdgeBytes = 4096;

const QByteArray kMarkHeader = "velmora-logmark 1\n";
const QByteArray kCheckpointing = "checkpointing\n";

// A line that names the file's identity, size, last write and edges.
QByteArray fingerprintOf(const QString& databasePath)
{
    const QByteArray native = QFile::encodeName(databasePath);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray line;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        QCryptographicHash edges(QCryptographicHash::Sha256);
        QByteArray buffer(int(kEdgeBytes), '\0');
        const auto readAt = [&](qint64 offset) {
            const ssize_t got = ::pread(fd, buffer.data(), size_t(buffer.size()), off_t(offset));
            if (got > 0)
                edges.addData(QByteArrayView(buffer.constData(), qsizetype(got)));
        };
        readAt(0);
        if (info.st_size > kEdgeBytes)
            readAt(info.st_size - kEdgeBytes);
        line = "file " + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) +
               ' ' + QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' + edges.result().toHex() + '\n';
    }
    ::close(fd);
    return line;
}

// The mark file, opened and locked; closed (and unlocked) with the object.
class MarkFile {
public:
    MarkFile(const QString& databasePath, bool write)
    {
        const QByteArray native = QFile::encodeName(logMarkPath(databasePath));
        m_fd = write ? ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)
                     : ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                          ::flock(m_fd, write ? LOCK_EX : LOCK_SH) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~MarkFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MarkFile(const MarkFile&) = delete;
    MarkFile& operator=(const MarkFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QByteArray read() const
    {
        QByteArray text(256, '\0');
        const ssize_t got = ::pread(m_fd, text.data(), size_t(text.size()), 0);
        return got > 0 ? text.left(qsizetype(got)) : QByteArray();
    }
    // Written in place and flushed: the order of the mark and the file's own
    // writes is what the verdict rests on.
    void write(const QByteArray& state) const
    {
        const QByteArray text = kMarkHeader + state;
        if (::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == ssize_t(text.size()))
            (void)::ftruncate(m_fd, off_t(text.size()));
        (void)::fdatasync(m_fd);
    }

private:
    int m_fd = -1;
};

int checkpointWhenLong(void*, sqlite3* db, const char* schema, int frames)
{
    if (frames < kCheckpointFrames)
        return SQLITE_OK;
    const QString path = QString::fromUtf8(sqlite3_db_filename(db, schema));
    checkpointWithMark(path, [db, schema] {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    });
    return SQLITE_OK;
}

} // namespace

QString logMarkPath(const QString& databasePath)
{
    return databasePath + u"-logmark"_s;
}

LogOwner leftLogOwner(const QString& databasePath)
{
    const MarkFile mark(databasePath, false);
    if (!mark.isOpen())
        return LogOwner::Unknown;
    const QByteArray text = mark.read();
    if (!text.startsWith(kMarkHeader))
        return LogOwner::Unknown;
    const QByteArray recorded = text.mid(kMarkHeader.size());
    if (!recorded.startsWith("file ") || !recorded.endsWith('\n'))
        return LogOwner::Unknown; // a checkpoint cut short, or a torn mark
    const QByteArray now = fingerprintOf(databasePath);
    if (now.isEmpty())
        return LogOwner::Unknown;
    return now == recorded ? LogOwner::ThisFile : LogOwner::AnotherFile;
}

void checkpointWithMark(const QString& databasePath, const std::function<void()>& checkpoint)
{
    const MarkFile mark(databasePath, true);
    if (!mark.isOpen()) {
        // A folder that cannot take the mark: the log is judged as before.
        checkpoint();
        return;
    }
    mark.write(kCheckpointing);
    checkpoint();
    const QByteArray fingerprint = fingerprintOf(databasePath);
    if (!fingerprint.isEmpty())
        mark.write(fingerprint);
}

void markCheckpointsOf(sqlite3* db)
{
    sqlite3_wal_hook(db, &checkpointWhenLong, nullptr);
}

QString setLogAside(const QString& databasePath, QString* error)
{
    const QString wal = databasePath + u"-wal"_s;
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = wal + u".not-this-file-"_s + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = wal + u".not-this-file-"_s + stamp + u'-' + QString::number(n);
    if (::rename(QFile::encodeName(wal).constData(), QFile::encodeName(aside).constData()) != 0) {
        *error = QCoreApplication::translate("Database", "无法把日志文件 %1 改名移开(%2)")
                     .arg(QDir::toNativeSeparators(wal), QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return aside;
}

namespace {

QMutex openConnectionsMutex;
QHash<QString, int>& openConnections()
{
    static QHash<QString, int> counts;
    return counts;
}

QString connectionKey(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

// The engine keeps a shared lock on one byte of the "-shm" file (the byte after
// its eight lock slots, offset 128) for as long as a connection of that process
// uses the log. A test for a write lock there sees the locks of other processes.
bool otherProcessHoldsLog(const QString& databasePath)
{
    const int fd = ::open(QFile::encodeName(databasePath + u"-shm"_s).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    // Closing drops this process's own POSIX locks on the file, and this process
    // has none there: logInUse() only comes here when no connection of ours is open.
    ::close(fd);
    return held;
}

} // namespace

bool logInUse(const QString& databasePath)
{
    {
        const QMutexLocker lock(&openConnectionsMutex);
        if (openConnections().value(connectionKey(databasePath)) > 0)
            return true;
    }
    return otherProcessHoldsLog(databasePath);
}

void registerOpenConnection(const QString& databasePath)
{
    const QMutexLocker lock(&openConnectionsMutex);
    ++openConnections()[connectionKey(databasePath)];
}

void unregisterOpenConnection(const QString& databasePath)
{
    const QMutexLocker lock(&openConnectionsMutex);
    const QString key = connectionKey(databasePath);
    if (--openConnections()[key] <= 0)
        openConnections().remove(key);
}

} // namespace velmora
