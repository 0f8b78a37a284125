/*
 * Takes a day's backup in a background thread at start and another, when changes need it, at
 * close. startIfDue runs takeNow with a check on its own thread when today has no backup yet; the
 * outcome is left in the m_thread… members and reported on this object's thread when the thread
 * finishes, or by finishAtClose, which sets m_stop to cut the check short, waits and reports
 * itself. For a file, takeNow copies it, can check the copy, and looks for damage in the source
 * when the copy fails; for a server it writes the server's data to a new file. Old backups are
 * pruned after a copy succeeds.
 */
#include "backup/dailybackup.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "store/pgmigration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace velmora {

DailyBackup::DailyBackup(QString databasePath, QString key, QString folder, const Clock& clock, Dialogs& dialogs)
    : m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_folder(std::move(folder)), m_clock(clock),
      m_dialogs(dialogs)
{
}

std::unique_ptr<DailyBackup> DailyBackup::forServer(QString conninfo, QString key, QString folder, const Clock& clock,
                                                    Dialogs& dialogs)
{
    // An empty file path and a non-empty conninfo mark the server form; the other methods branch
    // on m_conninfo.
    auto backup = std::make_unique<DailyBackup>(QString(), std::move(key), std::move(folder), clock, dialogs);
    backup->m_conninfo = std::move(conninfo);
    return backup;
}

DailyBackup::~DailyBackup()
{
    // The thread's work uses `this`, so a running thread is joined before deletion.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool DailyBackup::dueAtStart() const
{
    // A file that does not exist yet has nothing to back up.
    const bool hasData = !m_conninfo.isEmpty() || QFileInfo::exists(m_databasePath);
    return hasData && !hasBackupOfDay(m_folder, m_clock.today());
}

bool DailyBackup::dueAtClose() const
{
    // A backup at close is only for a file, never for a server.
    if (!m_conninfo.isEmpty() || !QFileInfo::exists(m_databasePath))
        return false;
    const std::optional<BackupEntry> newest = newestBackupUntil(m_folder, m_clock.now());
    if (!newest)
        return true;
    QDateTime changed = QFileInfo(m_databasePath).lastModified();
    const QFileInfo wal(m_databasePath + u"-wal"_s);
    // Writes still in the "-wal" file are not in the main file's time. Example: main file 09:00,
    // "-wal" 11:30, newest backup 10:00: 11:30 >= 10:00, so a backup is due.
    if (wal.exists() && wal.size() > 0)
        changed = std::max(changed, wal.lastModified());
    // A change in the same second as the newest backup counts as after it.
    return changed >= newest->taken;
}

DailyBackup::Outcome DailyBackup::takeNow(bool check, QString* error, std::optional<DamageFinding>* finding) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = tr("备份没有完成:不能创建备份文件夹 %1。请在 Velmora.ini 中换一个备份文件夹([backup] folder=)。")
                     .arg(QDir::toNativeSeparators(m_folder));
        return Outcome::Failed;
    }
    // A second backup in the same second takes the next second's name.
    const QString target = freeBackupPath(m_folder, m_clock.now());
    if (!m_conninfo.isEmpty()) {
        // The copy is compared with the server's rows table by table as it is
        // written; the file's own check has nothing to add. The first
        // administrator password row is replaced by the server's.
        const MigrationResult copied = copyServerToFile(m_conninfo, target, m_key, QString());
        if (!copied.ok) {
            *error = tr("备份没有完成:%1").arg(copied.error);
            return Outcome::Failed;
        }
        syncPath(m_folder, true);
        // Pruned only once the new copy is in place, so it counts under the keeping rule and a
        // failed copy removes nothing.
        pruneBackups(m_folder, m_clock.today());
        return Outcome::Done;
    }
    if (!copyDatabaseFile(m_databasePath, m_key, target, error))
        return Outcome::Failed;
    if (check) {
        // finishAtClose sets m_stop from another thread; the check polls it through this.
        const StopRequested stop = [this] { return m_stop.load(); };
        QString problem;
        switch (checkDatabaseFile(target, m_key, true, stop, &problem)) {
        case CheckResult::Passed:
            pruneBackups(m_folder, m_clock.today());
            return Outcome::Checked;
        case CheckResult::Stopped:
            // The copy stays and is pruned as Done, not Checked, so the start copy is not marked
            // checked.
            break; // kept unchecked, as the closing copy is
        case CheckResult::Failed:
            // A damaged copy is no backup; kept, it would count as the day's.
            QFile::remove(target);
            *finding = findDamage(m_databasePath, m_key, m_folder, stop);
            if (*finding)
                return Outcome::SourceDamaged;
            // findDamage also returns nothing when stopped; m_stop tells that apart from a sound
            // source.
            if (m_stop)
                return Outcome::Stopped;
            *error = tr("备份没有完成:新备份没有通过完整性检查,已删除(%1)。数据库文件本身通过了检查;"
                        "请检查备份文件夹所在的磁盘。")
                         .arg(problem);
            return Outcome::Failed;
        }
    }
    pruneBackups(m_folder, m_clock.today());
    return Outcome::Done;
}

void DailyBackup::report(Outcome outcome, const QString& error, const std::optional<DamageFinding>& finding)
{
    if (outcome == Outcome::SourceDamaged && finding)
        emit sourceDamaged(*finding);
    else if (outcome == Outcome::Failed)
        m_dialogs.inform(error, tr("备份失败"));
    // finished(true) only for Done and Checked; Stopped, Failed and SourceDamaged give false.
    emit finished(outcome == Outcome::Done || outcome == Outcome::Checked);
}

bool DailyBackup::startIfDue()
{
    // Only one start backup at a time.
    if (m_thread || !dueAtStart())
        return false;
    // The thread writes only the m_thread… results, which are read after it finishes or after
    // wait().
    QThread* thread = QThread::create([this] {
        m_threadError.clear();
        m_threadFinding.reset();
        m_threadOutcome = takeNow(true, &m_threadError, &m_threadFinding);
    });
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        // finishAtClose has then already joined and deleted this thread and reported its outcome;
        // the pointer is only compared, never used.
        if (m_thread != thread)
            return; // already waited for at close
        thread->deleteLater();
        m_thread = nullptr;
        m_copyChecked = m_threadOutcome == Outcome::Checked;
        report(m_threadOutcome, m_threadError, m_threadFinding);
    });
    m_thread->start(QThread::LowPriority);
    return true;
}

void DailyBackup::finishAtClose(bool fileDamaged)
{
    if (m_thread) {
        // The copy is finished; only the check of it gives way.
        m_stop = true;
        if (m_conninfo.isEmpty())
            m_thread->wait();
        else // a copy of a server's data may take a while yet: the user is told
            m_dialogs.whileBusy(tr("正在备份…"), tr("备份"), [this] { m_thread->wait(); });
        m_stop = false;
        QThread* done = m_thread;
        m_thread = nullptr;
        delete done;
        report(m_threadOutcome, m_threadError, m_threadFinding);
    }
    // No copy at close of a file found damaged, nor when nothing changed since the newest backup.
    if (fileDamaged || !dueAtClose())
        return;
    QString error;
    Outcome outcome = Outcome::Failed;
    // Without a check takeNow never writes the finding, so a null pointer is passed.
    m_dialogs.whileBusy(tr("正在备份…"), tr("备份"), [&] { outcome = takeNow(false, &error, nullptr); });
    report(outcome, error, std::nullopt);
}

} // namespace velmora
