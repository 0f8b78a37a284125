#include "app/shell.h"

#include "access/passwordhash.h"
#include "base/dialogs.h"
#include "pay/paystore.h"

using namespace Qt::StringLiterals;

namespace velmora {

QString unlockHint()
{
    return u" - 提示:点击姓名查看统计表"_s;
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
        m_dialogs.inform(folderProblem + u"\n\n统计表和图例图片等工作文件不能写入。"_s, u"数据库错误"_s);

    const auto failed = [this](const QString& error) {
        m_dialogs.inform(error + u"\n\n程序可以打开,但不能读取或保存任何考勤记录。"_s, u"数据库错误"_s);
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
    if (!Database::createIfMissing(path, *key, hashPassword(initialAdminPassword()), &error) ||
        !m_database.connect(path, *key, &error))
        return failed(error);
    if (m_database.isReadOnly()) {
        m_dialogs.inform(error, u"数据库错误"_s);
        return true;
    }
    // Files made before pay existed get its tables now; the attendance tables
    // stay as they are. A file opened for reading only is left as it is.
    pay::ensurePayTables(m_database);
    return true;
}

} // namespace velmora
