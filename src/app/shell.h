#pragma once

#include "backup/dailybackup.h"
#include "base/appcontext.h"
#include "base/version.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/settings.h"

#include <memory>

namespace velmora {

// What the main window's title adds while the roster is unlocked.
QString unlockHint(); // " - 提示:点击姓名查看统计表"

// The program's state made at start: the data folder, the settings file and the
// database connection. Failures are told to the user once, through the dialogs,
// and start-up goes on so that the window still opens.
class Shell {
public:
    Shell(const SystemFolders& folders, Dialogs& dialogs, const Clock& clock);

    // Prepares the data folder, writes the built-in database when there is none,
    // and connects. Returns whether the database is usable.
    bool start();

    // The day's backup, in the background; call once the window is shown.
    void startDailyBackup();
    // At close: the closing backup when the file changed since the newest one.
    void finishBackups();

    AppContext& context() { return *m_context; }
    Database& database() { return m_database; }
    const SystemFolders& folders() const { return m_folders; }

private:
    // When the file does not open or is damaged: offers the newest backup that
    // passes the check, keeps the damaged file and connects to the restored one.
    bool offerRecovery(const QString& path, const QString& key, const QString& problem);

    SystemFolders m_folders;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    Database m_database;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<DailyBackup> m_dailyBackup;
};

} // namespace velmora
