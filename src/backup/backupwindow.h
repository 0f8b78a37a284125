#pragma once

#include <QDialog>

#include <atomic>

class QPushButton;
class QTableWidget;
class QThread;

namespace velmora {

class Clock;
class Database;
class Dialogs;
class ProgramLock;

// "备份与恢复": the backups in the backup folder (date, people, records), a
// backup taken now, and a restore of the chosen one. The people and records of
// each backup are counted in a thread of the window's own, one backup after the
// other, so that a list of large files shows at once. A restore asks the
// administrator password of the file in place when one is set, and is refused
// while another running copy of the program has the file open: `programLock`
// is this program's own shared hold (null: it holds none), taken alone for the
// restore. On a server the backups are the same keyed files, written from the
// server's data, and a restore replaces the server's data in one transaction,
// for an administrator's login role only.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    BackupWindow(Database& database, QString key, QString folder, const Clock& clock, Dialogs& dialogs,
                 ProgramLock* programLock, QWidget* parent = nullptr);
    ~BackupWindow() override;

    QTableWidget* list() const { return m_list; }
    QPushButton* backupButton() const { return m_backupButton; }
    QPushButton* restoreButton() const { return m_restoreButton; }
    // Whether every row's people and records are counted.
    bool counted() const;

    void refresh();
    void backupNow();
    void restoreSelected();

signals:
    // The database was put back from a backup and connected again: every
    // window shows what it holds.
    void restored();

private:
    // Whether the file in place needs no administrator password or the right
    // one was typed; tells the user when not.
    bool administratorAgrees();
    // restoreSelected() for data on a server: only an administrator's role may
    // replace what every PC sees, and nothing of the file's own locks applies.
    void restoreOntoServer(const QString& path, const QString& when);
    void stopCounting();
    void countRows(const QStringList& paths, int generation);
    void showCount(int generation, int row, int people, qint64 records);

    Database& m_database;
    QString m_key;
    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    ProgramLock* m_programLock;
    QTableWidget* m_list = nullptr;
    QPushButton* m_backupButton = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QThread* m_counter = nullptr;
    std::atomic<bool> m_stop = false;
    int m_generation = 0;
};

} // namespace velmora
