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
    const QString dataFolder = prepareDataFolder(m_folders);
    m_settings = std::make_unique<Settings>(settingsFilePath(m_folders));
    m_settings->writeDefaults();
    m_database.setErrorSink([this](const QString& message) { m_dialogs.engineError(message); });
    m_context.reset(new AppContext{m_database, m_dialogs, m_clock, *m_settings, dataFolder});

    const QString path = databaseFilePath(m_folders);
    const QString key = m_settings->databasePassword();
    QString error;
    if (!Database::createIfMissing(path, key, hashPassword(initialAdminPassword()), &error) || !m_database.connect(path, key, &error)) {
        m_dialogs.inform(error + u"\n\n程序可以打开,但不能读取或保存任何考勤记录。"_s, u"数据库错误"_s);
        return false;
    }
    // Files made before pay existed get its tables now; the attendance tables stay as they are.
    pay::ensurePayTables(m_database);
    return true;
}

} // namespace velmora
