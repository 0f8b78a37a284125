#include "filecopy.h"

#include "database.h"
#include "engine.h"
#include "cipherkey.h"
#include "logfingerprint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kBusyRetries = 50;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

void removeWithCompanions(const QString& path)
{
    for (const QString& suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(path + suffix);
}

namespace {

// The one message for a copy that could not be written.
QString writeProblem(const QString& folder, bool full, const QString& detail)
{
    if (full)
        return QCoreApplication::translate("velmora::BackupCopy",
                                           "备份没有完成:备份文件夹 %1 所在的磁盘已满。没有留下不完整的备份文件;"
                                           "请腾出磁盘空间,或在 Velmora.ini 中换一个备份文件夹([backup] folder=)。(%2)")
            .arg(native(folder), detail);
    return QCoreApplication::translate(
               "velmora::BackupCopy",
               "备份没有完成:不能写入备份文件夹 %1。没有留下不完整的备份文件;"
               "请让这个文件夹可以写入,或在 Velmora.ini 中换一个备份文件夹([backup] folder=)。(%2)")
        .arg(native(folder), detail);
}

sqlite3* openCopy(const QString& path, const QString& key, int flags)
{
    sqlite3* db = nullptr;
    if (openKeyed(path, flags, key, kBusyTimeoutMs, &db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

QString firstText(sqlite3* db, const char* sql, bool* ran = nullptr)
{
    sqlite3_stmt* stmt = nullptr;
    QString text;
    bool ok = false;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        ok = true;
    }
    sqlite3_finalize(stmt);
    if (ran)
        *ran = ok;
    return text;
}

// Why the file's own bytes could not be copied; the engine's backup is used then.
enum class ByteCopy { Done, Unavailable, Failed };
constexpr int kByteCopyAttempts = 10;
// Between two attempts: another program's commit is over by then.
constexpr std::chrono::milliseconds kByteCopyPause(5);

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The same key means the pages can be copied as they lie on the disk, without
// decrypting and encrypting each one again: with the write lock held and the
// write-ahead log empty, the main file alone is the whole, settled database.
// Writers wait for the copy only; the flush to the disk comes after the lock.
ByteCopy copyFileBytes(sqlite3* source, const QString& key, const QString& partial, bool* full, QString* detail)
{
    const char* name = sqlite3_db_filename(source, "main");
    if (!name || !*name || sqlite3_db_readonly(source, "main") != 0 || !sqlite3_get_autocommit(source))
        return ByteCopy::Unavailable;
    const QString sourcePath = QString::fromUtf8(name);
    const bool wal = firstText(source, "PRAGMA journal_mode").compare(u"wal"_s, Qt::CaseInsensitive) == 0;
    if (wal) {
        bool settled = false;
        // The file changes here: its fingerprint is recorded again, else the log
        // a later kill leaves would read as another file's.
        checkpointWithMark(sourcePath, [source, &settled] {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(source, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                settled =
                    sqlite3_column_int(stmt, 0) == 0 && sqlite3_column_int(stmt, 1) == sqlite3_column_int(stmt, 2);
            sqlite3_finalize(stmt);
        });
        if (!settled)
            return ByteCopy::Unavailable;
    }
    if (!execute(source, "BEGIN IMMEDIATE"))
        return ByteCopy::Unavailable;
    // A commit between the checkpoint and the lock left pages in the log.
    const QFileInfo log(sourcePath + u"-wal"_s);
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if ((wal && log.exists() && log.size() > 0) ||
        sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        execute(source, "ROLLBACK");
        return ByteCopy::Unavailable;
    }

    const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        execute(source, "ROLLBACK");
        *full = errno == ENOSPC || errno == EDQUOT;
        *detail = QString::fromLocal8Bit(std::strerror(errno));
        return ByteCopy::Failed;
    }
    // Read through the engine's own handle of the file: a second descriptor
    // closed here would drop the engine's locks on it.
    constexpr qint64 kChunk = 8 * 1024 * 1024;
    QByteArray buffer(int(std::min<qint64>(kChunk, std::max<qint64>(size, 1))), Qt::Uninitialized);
    bool readOk = true;
    bool writeOk = true;
    for (sqlite3_int64 offset = 0; offset < size && readOk && writeOk;) {
        const int chunk = int(std::min<sqlite3_int64>(kChunk, size - offset));
        readOk = file->pMethods->xRead(file, buffer.data(), chunk, offset) == SQLITE_OK;
        writeOk = readOk && writeAll(fd, buffer.constData(), chunk);
        offset += chunk;
    }
    const int writeErrno = errno;
    execute(source, "ROLLBACK");
    if (!writeOk || !readOk) {
        ::close(fd);
        ::unlink(QFile::encodeName(partial).constData());
        if (!readOk)
            return ByteCopy::Unavailable;
        *full = writeErrno == ENOSPC || writeErrno == EDQUOT;
        *detail = QString::fromLocal8Bit(std::strerror(writeErrno));
        return ByteCopy::Failed;
    }
    if (::close(fd) != 0) {
        *full = errno == ENOSPC || errno == EDQUOT;
        *detail = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(QFile::encodeName(partial).constData());
        return ByteCopy::Failed;
    }

    // The copy must open with the key (the caller's key may differ from the
    // connection's), and becomes a plain file like the engine's copies.
    sqlite3* copy = openCopy(partial, key, SQLITE_OPEN_READWRITE);
    bool opens = false;
    if (copy)
        firstText(copy, "SELECT count(*) FROM sqlite_master", &opens);
    const bool plain = opens && execute(copy, "PRAGMA journal_mode = DELETE");
    if (copy && !plain) {
        *full = (sqlite3_extended_errcode(copy) & 0xff) == SQLITE_FULL;
        *detail = engineErrorText(copy);
    }
    sqlite3_close_v2(copy);
    if (!plain) {
        removeWithCompanions(partial);
        return opens && *full ? ByteCopy::Failed : ByteCopy::Unavailable;
    }
    return ByteCopy::Done;
}

// The engine walks the pages of a check in one step that neither an interrupt
// nor a progress handler reaches. A read of the file that fails once a stop is
// asked ends the walk at the next page it fetches (the check stops at its first
// problem); the pages in the engine's cache are read again by nobody.
thread_local const StopRequested* t_stopRequested = nullptr;
thread_local const sqlite3_io_methods* t_fileMethods = nullptr;
thread_local sqlite3_io_methods t_stoppableMethods;

int stoppableRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (t_stopRequested && (*t_stopRequested)())
        return SQLITE_IOERR_READ;
    return t_fileMethods->xRead(file, buffer, amount, offset);
}

// For its lifetime, the reads of the connection's main file on this thread give
// way to a stop; the connection must be used on this thread only meanwhile.
class StoppableReads {
public:
    StoppableReads(sqlite3* db, const StopRequested& stopRequested)
    {
        if (!stopRequested || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK ||
            !m_file || !m_file->pMethods) {
            m_file = nullptr;
            return;
        }
        t_stopRequested = &stopRequested;
        t_fileMethods = m_file->pMethods;
        t_stoppableMethods = *m_file->pMethods;
        t_stoppableMethods.xRead = stoppableRead;
        m_file->pMethods = &t_stoppableMethods;
    }
    ~StoppableReads()
    {
        if (!m_file)
            return;
        m_file->pMethods = t_fileMethods;
        t_stopRequested = nullptr;
        t_fileMethods = nullptr;
    }
    StoppableReads(const StoppableReads&) = delete;
    StoppableReads& operator=(const StoppableReads&) = delete;

private:
    sqlite3_file* m_file = nullptr;
};

} // namespace

namespace {

bool copyFrom(sqlite3* source, const QString& key, const QString& targetPath, QString* error, CopyMethod* method)
{
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = writeProblem(folder, false, QCoreApplication::translate("velmora::BackupCopy", "无法创建这个文件夹"));
        return false;
    }
    const QString partial = folder + u"/."_s + QFileInfo(targetPath).fileName() + u".partial"_s;
    removeWithCompanions(partial);

    bool full = false;
    QString detail;
    const auto finish = [&](bool ok) {
        if (ok && !syncPath(partial, false)) {
            full = errno == ENOSPC || errno == EDQUOT;
            detail = QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        }
        if (ok && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(targetPath).constData()) != 0) {
            detail = QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        }
        if (!ok) {
            removeWithCompanions(partial);
            *error = writeProblem(folder, full, detail);
            return false;
        }
        syncPath(folder, true);
        return true;
    };
    // Another running copy may commit between the checkpoint and the lock; a
    // moment later the log is usually empty again.
    ByteCopy bytes = ByteCopy::Unavailable;
    for (int attempt = 0; attempt < kByteCopyAttempts && bytes == ByteCopy::Unavailable; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kByteCopyPause);
        bytes = copyFileBytes(source, key, partial, &full, &detail);
    }
    if (bytes != ByteCopy::Unavailable) {
        if (method)
            *method = CopyMethod::FileBytes;
        return finish(bytes == ByteCopy::Done);
    }
    if (method)
        *method = CopyMethod::EngineBackup;

    sqlite3* dest = openCopy(partial, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const auto failed = [&](sqlite3* db) {
        if (db) {
            detail = engineErrorText(db);
            full = full || (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL;
        }
        return false;
    };
    // The copy is flushed once, as a whole, before it gets its name: no journal
    // and no flush per page are needed while it is written.
    bool ok = dest && execute(dest, "PRAGMA journal_mode = OFF") && execute(dest, "PRAGMA synchronous = OFF");
    if (!ok)
        failed(dest);
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        if (!backup) {
            ok = failed(dest);
        } else {
            int rc = SQLITE_OK;
            // The whole file in one step reads it in one read transaction: the copy
            // is the file as one moment saw it.
            for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                QThread::msleep(100);
            }
            sqlite3_backup_finish(backup);
            ok = rc == SQLITE_DONE;
            if (!ok) {
                full = (rc & 0xff) == SQLITE_FULL;
                failed(dest);
                if (detail.isEmpty() || detail == u"not an error"_s)
                    detail = QString::fromUtf8(sqlite3_errstr(rc));
            }
        }
    }
    // The header says the journal mode of the source; the copy is a plain file.
    ok = ok && (execute(dest, "PRAGMA journal_mode = DELETE") || failed(dest));
    if (dest && sqlite3_close(dest) != SQLITE_OK) {
        ok = failed(dest);
        sqlite3_close_v2(dest);
    }
    return finish(ok);
}

} // namespace

bool copyDatabase(Database& source, const QString& key, const QString& targetPath, QString* error, CopyMethod* method)
{
    if (!source.isConnected()) {
        *error = QCoreApplication::translate("Database", "数据库未连接");
        return false;
    }
    if (!source.handle()) {
        *error = QCoreApplication::translate("velmora::BackupCopy",
                                             "数据在数据库服务器 %1 上,不是一个文件,不能逐字节复制;"
                                             "请用 velmora migrate --to-file 取出一份文件")
                     .arg(source.serverName());
        return false;
    }
    return copyFrom(source.handle(), key, targetPath, error, method);
}

bool copyDatabaseFile(const QString& databasePath, const QString& key, const QString& targetPath, QString* error)
{
    // Opened for writing (it writes nothing) so the copy can hold the write lock
    // while it copies the file's bytes; a file that cannot be written opens for reading.
    sqlite3* source = openCopy(databasePath, key, SQLITE_OPEN_READWRITE);
    bool readable = false;
    if (source)
        firstText(source, "SELECT count(*) FROM sqlite_master", &readable);
    if (!readable) {
        *error = QCoreApplication::translate("velmora::BackupCopy", "备份没有完成:数据库文件 %1 打不开(%2)")
                     .arg(native(databasePath), engineErrorText(source));
        sqlite3_close_v2(source);
        return false;
    }
    const bool copied = copyFrom(source, key, targetPath, error, nullptr);
    sqlite3_close_v2(source);
    return copied;
}

bool verifyDatabaseFile(const QString& path, const QString& key, bool quick, QString* problem)
{
    return checkDatabaseFile(path, key, quick, {}, problem) == CheckResult::Passed;
}

CheckResult checkDatabaseFile(const QString& path, const QString& key, bool quick, const StopRequested& stopRequested,
                              QString* problem)
{
    if (stopRequested && stopRequested())
        return CheckResult::Stopped;
    Database database;
    QString error;
    if (!database.connectReadOnly(path, key, &error)) {
        *problem = error.replace(u'\n', u' ');
        return CheckResult::Failed;
    }
    StoppableReads stoppable(database.handle(), stopRequested);
    bool ran = false;
    const QString result =
        firstText(database.handle(), quick ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)", &ran);
    if (stopRequested && stopRequested())
        return CheckResult::Stopped;
    if (result == u"ok"_s)
        return CheckResult::Passed;
    *problem = QCoreApplication::translate("velmora::BackupCopy", "文件 %1 没有通过完整性检查,已损坏(%2)")
                   .arg(native(path), ran ? result : engineErrorText(database.handle()));
    return CheckResult::Failed;
}

qint64 countAttendanceRecords(Database& database)
{
    if (!database.isConnected())
        return -1;
    qint64 count = -1;
    database.engine()->query(u"SELECT count(*) FROM who"_s, {}, [&](const EngineRow& row) {
        count = row.number(0);
        return false;
    });
    return count;
}

} // namespace velmora
