#include "app/shell.h"

#include "access/passwordhash.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "pay/paystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora {

QString unlockHint()
{
    return QCoreApplication::translate("MainWindow", " - 提示:点击姓名查看统计表");
}

Shell::Shell(const SystemFolders& folders, Dialogs& dialogs, const Clock& clock)
    : m_folders(folders), m_dialogs(dialogs), m_clock(clock)
{
}

bool Shell::start()
{
    QString folderProblem;
    const QString dataFolder = prepareDataFolder(m_folders, &folderProblem);
    m_settings = std::make_unique<Settings>(settingsFilePath(m_folders));
    m_database.setErrorSink([this](const QString& message) { m_dialogs.engineError(message); });
    m_context.reset(new AppContext{m_database, m_dialogs, m_clock, *m_settings, dataFolder,
                                   pictureSaveFolder(m_folders, dataFolder)});
    if (!folderProblem.isEmpty())
        m_dialogs.inform(folderProblem +
                             QCoreApplication::translate("Shell", "\n\n统计表和图例图片等工作文件不能写入。"),
                         QCoreApplication::translate("Shell", "数据库错误"));

    const auto failed = [this](const QString& error) {
        m_dialogs.inform(error +
                             QCoreApplication::translate("Shell", "\n\n程序可以打开,但不能读取或保存任何考勤记录。"),
                         QCoreApplication::translate("Shell", "数据库错误"));
        return false;
    };
    // The key is checked before anything writes the settings file, which would
    // store a mangled key in place of the one the user wrote.
    QString error;
    const std::optional<QString> key = m_settings->databaseKey(&error);
    if (!key)
        return failed(error);
    m_settings->writeDefaults();

    const QString path = databaseFilePath(m_folders);
    if (!Database::createIfMissing(path, *key, hashPassword(initialAdminPassword()), &error))
        return failed(error);
    if (!m_database.connect(path, *key, &error) && !offerRecovery(path, *key, error))
        return failed(error);
    if (m_database.isReadOnly()) {
        m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库错误"));
        return true;
    }
    // Files made before pay existed get its tables now; the attendance tables
    // stay as they are. A file opened for reading only is left as it is.
    pay::ensurePayTables(m_database);
    m_dailyBackup = std::make_unique<DailyBackup>(path, *key, backupFolderFor(*m_settings, path), m_clock, m_dialogs);
    return true;
}

bool Shell::offerRecovery(const QString& path, const QString& key, const QString& problem)
{
    // Only a file that is itself damaged is replaced; one that cannot be opened
    // for another reason (a full disk, a locked companion file) is left alone.
    QString damage;
    if (verifyDatabaseFile(path, key, true, &damage))
        return false;
    const QString folder = backupFolderFor(*m_settings, path);
    for (const BackupEntry& backup : listBackups(folder)) {
        QString backupProblem;
        if (!verifyDatabaseFile(backup.path, key, true, &backupProblem))
            continue;
        const QString question =
            QCoreApplication::translate("Shell",
                                        "%1\n\n备份文件夹中有一份完好的备份,是 %2 备份的。要用这份备份恢复数据吗?\n"
                                        "损坏的文件不会删除,会改名保留为 %3。")
                .arg(problem, backup.taken.toString(QCoreApplication::translate("Shell", "yyyy年M月d日 HH:mm")),
                     QFileInfo(damagedFileName(path, m_clock.now())).fileName());
        if (!m_dialogs.ask(question, QCoreApplication::translate("Shell", "数据库错误")))
            return false;
        QString error;
        if (!restoreBackup(m_database, path, key, backup.path, folder, m_clock, &error) ||
            !m_database.connect(path, key, &error)) {
            m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库错误"));
            return false;
        }
        m_dialogs.inform(QCoreApplication::translate("Shell", "已用 %1 的备份恢复了数据。损坏的文件保留在 %2 旁边。")
                             .arg(backup.taken.toString(QCoreApplication::translate("Shell", "yyyy年M月d日 HH:mm")),
                                  QDir::toNativeSeparators(path)),
                         QCoreApplication::translate("Shell", "数据已恢复"));
        return true;
    }
    return false;
}

void Shell::startDailyBackup()
{
    if (m_dailyBackup)
        m_dailyBackup->startIfDue();
}

void Shell::finishBackups()
{
    if (m_dailyBackup)
        m_dailyBackup->finishAtClose();
}

} // namespace velmora
