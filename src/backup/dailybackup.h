#pragma once

#include "backup/backupcopy.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QThread;

namespace velmora {

class Clock;
class Dialogs;

// The day's automatic backup: at the first start of a day, taken by a thread of
// its own with its own read-only connection, so the windows stay responsive; and
// at close, when the file changed after the newest backup. A failure is told
// once through the dialogs; the program goes on.
//
// The day's first copy is checked as well: a copy that fails the check is
// removed (it must not push a good copy out of the kept ones), and the file
// itself is checked; when the file is the damaged one, sourceDamaged() tells
// what was found instead of a failure. At close the copy is taken in a thread
// while the dialogs show that the program is busy.
class DailyBackup : public QObject {
    Q_OBJECT
public:
    DailyBackup(QString databasePath, QString key, QString folder, const Clock& clock, Dialogs& dialogs);
    ~DailyBackup() override;
    // The day's backup of the data on the server named by `conninfo`, into this
    // PC's backup folder: at the first start of a day, by a thread with a
    // connection of its own, as a keyed file that opens in file mode (checked
    // table by table as it is written). There is no closing copy: the data
    // changes on every PC, and the next day's first start takes the next one.
    static std::unique_ptr<DailyBackup> forServer(QString conninfo, QString key, QString folder, const Clock& clock,
                                                  Dialogs& dialogs);

    // Whether the folder holds no backup of today yet.
    bool dueAtStart() const;
    // Whether the file was changed after the newest backup was taken.
    bool dueAtClose() const;

    // Starts the backup in the background when it is due; returns at once.
    // Returns whether one was started.
    bool startIfDue();
    // Whether the day's copy passed the check: the file itself was sound when
    // it was taken.
    bool copyChecked() const { return m_copyChecked; }
    // Stops the check of a copy that is running, waits for the copy, then takes
    // the closing one when due. Not of a file known to be damaged: its copy, the
    // newest of the day, would push the day's good one out of the kept ones.
    void finishAtClose(bool fileDamaged = false);

signals:
    void finished(bool ok);
    void sourceDamaged(const velmora::DamageFinding& finding);

private:
    enum class Outcome { Done, Checked, Failed, SourceDamaged, Stopped };
    Outcome takeNow(bool check, QString* error, std::optional<DamageFinding>* finding) const;
    void report(Outcome outcome, const QString& error, const std::optional<DamageFinding>& finding);

    QString m_databasePath;
    QString m_conninfo; // the server's, when the data is there rather than in the file
    QString m_key;
    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QThread* m_thread = nullptr;
    QString m_threadError;
    Outcome m_threadOutcome = Outcome::Failed;
    std::optional<DamageFinding> m_threadFinding;
    std::atomic<bool> m_stop = false;
    bool m_copyChecked = false;
};

} // namespace velmora
