#pragma once

#include "backup/backupcopy.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

class QThread;

namespace velmora {

// The quick check of the attendance file while the program runs, for a file
// that opens but is damaged further in. It takes seconds on a large file, so it
// runs in a thread of its own on a read-only connection of its own: the file is
// in write-ahead-log mode, where a reader never stops the program's writes. When
// the file fails, the newest backup that passes is looked for in the same
// thread, and damaged() tells both; stop() ends a running check within moments.
class IntegrityCheck : public QObject {
    Q_OBJECT
public:
    IntegrityCheck(QString databasePath, QString key, QString folder, QObject* parent = nullptr);
    ~IntegrityCheck() override;

    // Starts the check; returns at once. Nothing happens while one runs.
    void start();
    // Asks a running check to give up and waits for it; nothing is reported after.
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void damaged(const velmora::DamageFinding& finding);
    // The check ran to its end: `passed` when the file is sound.
    void finished(bool passed);

private:
    QString m_databasePath;
    QString m_key;
    QString m_folder;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop = false;
    bool m_ranToEnd = false;
    std::optional<DamageFinding> m_finding;
};

} // namespace velmora
