#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace velmora {

class Clock;
class Dialogs;

// The day's automatic backup: at the first start of a day, taken by a thread of
// its own with its own read-only connection, so the windows stay responsive; and
// at close, when the file changed after the newest backup. A failure is told
// once through the dialogs; the program goes on.
class DailyBackup : public QObject {
    Q_OBJECT
public:
    DailyBackup(QString databasePath, QString key, QString folder, const Clock& clock, Dialogs& dialogs);
    ~DailyBackup() override;

    // Whether the folder holds no backup of today yet.
    bool dueAtStart() const;
    // Whether the file was changed after the newest backup was taken.
    bool dueAtClose() const;

    // Starts the backup in the background when it is due; returns at once.
    void startIfDue();
    // Waits for a running backup, then takes the closing one when due.
    void finishAtClose();

signals:
    void finished(bool ok);

private:
    bool takeNow(QString* error) const;
    void report(bool ok, const QString& error);

    QString m_databasePath;
    QString m_key;
    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QThread* m_thread = nullptr;
    QString m_threadError;
    bool m_threadOk = false;
};

} // namespace velmora
