#include "backup/dailybackup.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace velmora {

DailyBackup::DailyBackup(QString databasePath, QString key, QString folder, const Clock& clock, Dialogs& dialogs)
    : m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_folder(std::move(folder)), m_clock(clock),
      m_dialogs(dialogs)
{
}

DailyBackup::~DailyBackup()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool DailyBackup::dueAtStart() const
{
    return QFileInfo::exists(m_databasePath) && !hasBackupOfDay(m_folder, m_clock.today());
}

bool DailyBackup::dueAtClose() const
{
    if (!QFileInfo::exists(m_databasePath))
        return false;
    const QList<BackupEntry> backups = listBackups(m_folder);
    if (backups.isEmpty())
        return true;
    QDateTime changed = QFileInfo(m_databasePath).lastModified();
    const QFileInfo wal(m_databasePath + u"-wal"_s);
    if (wal.exists() && wal.size() > 0)
        changed = std::max(changed, wal.lastModified());
    return changed >= backups.first().taken;
}

bool DailyBackup::takeNow(QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = tr("备份没有完成:不能创建备份文件夹 %1。请在 Velmora.ini 中换一个备份文件夹([backup] folder=)。")
                     .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    QDateTime moment = m_clock.now();
    QString target = m_folder + u'/' + backupFileName(moment);
    while (QFileInfo::exists(target)) {
        moment = moment.addSecs(1);
        target = m_folder + u'/' + backupFileName(moment);
    }
    if (!copyDatabaseFile(m_databasePath, m_key, target, error))
        return false;
    pruneBackups(m_folder, m_clock.today());
    return true;
}

void DailyBackup::report(bool ok, const QString& error)
{
    if (!ok)
        m_dialogs.inform(error, tr("备份失败"));
    emit finished(ok);
}

void DailyBackup::startIfDue()
{
    if (m_thread || !dueAtStart())
        return;
    QThread* thread = QThread::create([this] { m_threadOk = takeNow(&m_threadError); });
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread != thread)
            return; // already waited for at close
        thread->deleteLater();
        m_thread = nullptr;
        report(m_threadOk, m_threadError);
    });
    m_thread->start(QThread::LowPriority);
}

void DailyBackup::finishAtClose()
{
    if (m_thread) {
        m_thread->wait();
        QThread* done = m_thread;
        m_thread = nullptr;
        delete done;
        report(m_threadOk, m_threadError);
    }
    if (!dueAtClose())
        return;
    QString error;
    const bool ok = takeNow(&error);
    report(ok, error);
}

} // namespace velmora
