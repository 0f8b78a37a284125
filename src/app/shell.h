#pragma once

#include "backup/dailybackup.h"
#include "base/appcontext.h"
#include "base/version.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/programlock.h"
#include "store/settings.h"

#include <functional>
#include <memory>

namespace velmora {

class IntegrityCheck;
class MainWindow;
struct BackupEntry;
struct DamageFinding;

// What the main window's title adds while the roster is unlocked.
QString unlockHint(); // " - 提示:点击姓名查看统计表"

// The program's state made at start: the data folder, the settings file and the
// database connection. Failures are told to the user once, through the dialogs,
// and start-up goes on so that the window still opens.
class Shell {
public:
    Shell(const SystemFolders& folders, Dialogs& dialogs, const Clock& clock);
    ~Shell();

    // Prepares the data folder, writes the built-in database when there is none,
    // and connects. Returns whether the database is usable.
    bool start();

    // Once the window is shown: the day's backup, then the check of the file,
    // both in the background. A damaged file found there is told once, with the
    // offer of the newest good backup; accepted, the windows show the restored file.
    void afterWindowShown(MainWindow& window);
    // At close: stops the check, then takes the closing backup when the file
    // changed since the newest one.
    void finishBackups();
    // nullptr until afterWindowShown().
    IntegrityCheck* integrityCheck() const { return m_check.get(); }

    AppContext& context() { return *m_context; }
    Database& database() { return m_database; }
    const SystemFolders& folders() const { return m_folders; }

private:
    // start() for a database on a PostgreSQL server, named in the settings.
    bool startOnServer(const QString& conninfo, const std::function<bool(const QString&)>& failed);
    // When the file does not open or is damaged: offers the newest backup that
    // passes the check, keeps the damaged file and connects to the restored one.
    bool offerRecovery(const QString& path, const QString& key, const QString& problem);
    // Asks the question; accepted, keeps the file in place as `keptPath` (the
    // name the question gave), puts the backup there and connects to it.
    // Returns whether it was restored.
    bool restoreFrom(const BackupEntry& backup, const QString& question, const QString& path, const QString& key,
                     const QString& keptPath);
    // The same offer for a file found damaged while the program runs.
    void offerWhileRunning(const DamageFinding& finding, MainWindow& window);

    SystemFolders m_folders;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    Database m_database;
    // Held shared for the run: a restore waits for no running program.
    std::unique_ptr<ProgramLock> m_programLock;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<DailyBackup> m_dailyBackup;
    std::unique_ptr<IntegrityCheck> m_check;
    QString m_path;
    QString m_key;
    bool m_damageTold = false;  // a damaged file is told once a run
    bool m_fileDamaged = false; // found damaged, and not replaced
    bool m_closing = false;
};

} // namespace velmora
