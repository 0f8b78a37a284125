#include "app/shell.h"

#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "app/newfiletexts.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "backup/integritycheck.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/outputguard.h"
#include "pay/paystore.h"
#include "store/restdaystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// As long as the engine waits for a second copy that holds the file.
constexpr int kLockWaitMs = 10000;

} // namespace

QString unlockHint()
{
    return QCoreApplication::translate("MainWindow", " - 提示:点击姓名查看统计表");
}

Shell::Shell(const SystemFolders& folders, Dialogs& dialogs, const Clock& clock)
    : m_folders(folders), m_dialogs(dialogs), m_clock(clock)
{
}

Shell::~Shell() = default;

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
    const std::optional<QString> server = m_settings->databaseServer(&error);
    if (!server)
        return failed(error);
    if (!server->isEmpty())
        return startOnServer(*server, failed);
    const std::optional<QString> key = m_settings->databaseKey(&error);
    if (!key)
        return failed(error);
    m_settings->writeDefaults();

    const QString path = databaseFilePath(m_folders);
    // A restore under way on the command line has it for a moment.
    m_programLock = std::make_unique<ProgramLock>(path, ProgramLock::Shared, kLockWaitMs);
    m_context->programLock = m_programLock.get();
    if (!Database::createIfMissing(path, *key, initialAdminPasswordHash(), &error, newFileTexts()))
        return failed(error);
    if (!m_database.connect(path, *key, &error) && !offerRecovery(path, *key, error))
        return failed(error);
    if (!m_database.openNotice().isEmpty())
        m_dialogs.inform(m_database.openNotice(), QCoreApplication::translate("Shell", "数据库"));
    // From here on no export, picture or statement may be saved over the
    // database, its key or its backups.
    protectDatabaseFiles(path, backupFolderFor(*m_settings, path));
    if (m_database.isReadOnly()) {
        m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库错误"));
        return true;
    }
    if (m_database.lacksSchemaSteps()) {
        m_dialogs.whileBusy(
            QCoreApplication::translate("Shell", "正在为数据文件建立索引,以后打开日历和全员月表会更快。\n"
                                                 "这只在新版本第一次打开这个文件时进行;"
                                                 "人多、记录多的文件要一分钟左右,请稍候…"),
            QCoreApplication::translate("Shell", "整理数据文件"), [this] { m_database.applySchemaSteps(); });
    }
    m_dailyBackup = std::make_unique<DailyBackup>(path, *key, backupFolderFor(*m_settings, path), m_clock, m_dialogs);
    m_path = path;
    m_key = *key;
    return true;
}

bool Shell::startOnServer(const QString& conninfo, const std::function<bool(const QString&)>& failed)
{
    // The data is on the server alone: an unreachable server is told, and no
    // file is opened or made in its place. The check of the file has nothing
    // to do.
    QString error;
    if (!m_database.connectServer(conninfo, &error))
        return failed(error);
    if (m_database.isReadOnly())
        m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库"));
    // The day's backup of the server's data goes into this PC's backup folder,
    // keyed as this PC's file would be, so that it opens as a file.
    QString keyProblem;
    if (const std::optional<QString> key = m_settings->databaseKey(&keyProblem))
        m_dailyBackup = DailyBackup::forServer(conninfo, *key, backupFolderFor(*m_settings, m_database), m_clock,
                                               m_dialogs);
    else
        m_dialogs.inform(QCoreApplication::translate("Shell", "今天的自动备份不会进行:%1").arg(keyProblem),
                         QCoreApplication::translate("Shell", "备份"));
    return true;
}

namespace {

QString backupMoment(const BackupEntry& backup)
{
    return backup.taken.toString(QCoreApplication::translate("Shell", "yyyy年M月d日 HH:mm"));
}

} // namespace

bool Shell::offerRecovery(const QString& path, const QString& key, const QString& problem)
{
    // Only a file that is itself damaged is replaced; one that cannot be opened
    // for another reason (a full disk, a locked companion file) is left alone.
    QString damage;
    if (verifyDatabaseFile(path, key, true, &damage))
        return false;
    const std::optional<BackupEntry> backup = newestGoodBackup(backupFolderFor(*m_settings, path), key);
    if (!backup)
        return false;
    // One moment names the kept file in the question and on the disk.
    const QString kept = freeKeptFilePath(path, KeptFileKind::Damaged, m_clock.now());
    const QString question =
        QCoreApplication::translate("Shell",
                                    "%1\n\n备份文件夹中有一份完好的备份,是 %2 备份的。要用这份备份恢复数据吗?\n"
                                    "损坏的文件不会删除,会改名保留为 %3。")
            .arg(problem, backupMoment(*backup), QFileInfo(kept).fileName());
    return restoreFrom(*backup, question, path, key, kept);
}

bool Shell::restoreFrom(const BackupEntry& backup, const QString& question, const QString& path, const QString& key,
                        const QString& keptPath)
{
    if (!m_dialogs.ask(question, QCoreApplication::translate("Shell", "数据库错误")))
        return false;
    // Not under another running copy, which has the file open: the hold is
    // exclusive while the file is replaced, and shared again after.
    if (!m_programLock->change(ProgramLock::Exclusive)) {
        m_dialogs.inform(QCoreApplication::translate("Shell", "没有恢复:%1。请先关闭其他正在运行的 Velmora。")
                             .arg(m_programLock->problem()),
                         QCoreApplication::translate("Shell", "数据库错误"));
        return false;
    }
    const auto holdShared = [this] { m_programLock->change(ProgramLock::Shared); };
    // Without the connection the file in place is kept under its damaged name,
    // not copied as one more backup.
    m_database.close();
    QString error;
    const bool restored =
        restoreBackup(m_database, path, key, backup.path, backupFolderFor(*m_settings, path), m_clock, &error, keptPath);
    holdShared();
    if (!restored || !m_database.connect(path, key, &error)) {
        m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库错误"));
        return false;
    }
    m_dialogs.inform(QCoreApplication::translate("Shell", "已用 %1 的备份恢复了数据。损坏的文件保留在 %2 旁边。")
                         .arg(backupMoment(backup), QDir::toNativeSeparators(path)),
                     QCoreApplication::translate("Shell", "数据已恢复"));
    return true;
}

void Shell::offerWhileRunning(const DamageFinding& finding, MainWindow& window)
{
    if (m_damageTold || m_closing)
        return;
    m_damageTold = true;
    m_fileDamaged = true;
    if (!finding.backup) {
        m_dialogs.inform(QCoreApplication::translate("Shell",
                                                     "检查发现数据库文件已损坏:%1\n\n"
                                                     "备份文件夹中没有通过检查的备份。请尽快把 %2 复制一份保存,"
                                                     "并在“备份与恢复”中立即备份。")
                             .arg(finding.problem, QDir::toNativeSeparators(m_path)),
                         QCoreApplication::translate("Shell", "数据库错误"));
        return;
    }
    const QString kept = freeKeptFilePath(m_path, KeptFileKind::Damaged, m_clock.now());
    const QString question =
        QCoreApplication::translate("Shell", "检查发现数据库文件已损坏:%1\n\n备份文件夹中有一份完好的备份,是 %2 "
                                             "备份的。要用这份备份恢复数据吗?这份备份之后所做的改动会丢失。\n"
                                             "损坏的文件不会删除,会改名保留为 %3。")
            .arg(finding.problem, backupMoment(*finding.backup), QFileInfo(kept).fileName());
    if (m_check)
        m_check->stop();
    const bool restored = restoreFrom(*finding.backup, question, m_path, m_key, kept);
    // Whatever happened, the program goes on with the file now in place.
    if (!m_database.isConnected() && QFileInfo::exists(m_path)) {
        QString error;
        if (!m_database.connect(m_path, m_key, &error))
            m_dialogs.inform(error, QCoreApplication::translate("Shell", "数据库错误"));
    }
    if (restored) {
        m_fileDamaged = false;
        window.reloadAfterRestore();
    }
}

void Shell::afterWindowShown(MainWindow& window)
{
    if (!m_dailyBackup)
        return;
    if (m_database.isServer()) {
        // A server checks its own data; the day's copy is checked as it is written.
        m_dailyBackup->startIfDue();
        return;
    }
    m_check = std::make_unique<IntegrityCheck>(m_path, m_key, backupFolderFor(*m_settings, m_path));
    const auto offer = [this, &window](const DamageFinding& finding) { offerWhileRunning(finding, window); };
    QObject::connect(m_check.get(), &IntegrityCheck::damaged, m_check.get(), offer);
    QObject::connect(m_dailyBackup.get(), &DailyBackup::sourceDamaged, m_dailyBackup.get(), offer);
    // One after the other, so the two do not share the disk and the processors;
    // a copy that passed its check already tells the file was sound.
    QObject::connect(m_dailyBackup.get(), &DailyBackup::finished, m_check.get(), [this] {
        if (!m_closing && !m_damageTold && !m_dailyBackup->copyChecked())
            m_check->start();
    });
    if (!m_dailyBackup->startIfDue())
        m_check->start();
}

void Shell::finishBackups()
{
    m_closing = true;
    if (m_check)
        m_check->stop();
    if (m_dailyBackup)
        m_dailyBackup->finishAtClose(m_fileDamaged);
}

} // namespace velmora
