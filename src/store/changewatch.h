#pragma once

#include <QObject>
#include <QTimer>

namespace velmora {

class Database;

// The engine's count of changes other connections committed to the file since
// this connection opened it (another running copy, the command line); its own
// commits leave it. -1 when the connection is closed or cannot tell.
qint64 dataVersion(Database& database);

// Asks the connection every `intervalMs` whether another connection changed the
// file, and says so once per change: the windows then read again what they
// show. The question reads no page of the file, so it costs next to nothing.
// On a server the notification the server sends on another connection's commit
// makes it ask at once, without waiting for the next tick.
class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    ChangeWatcher(Database& database, int intervalMs, QObject* parent = nullptr);

    // Asks now rather than at the next tick.
    void check();

signals:
    void changedElsewhere();

private:
    Database& m_database;
    QTimer m_timer;
    QTimer m_soon; // a burst of notifications is one question
    qint64 m_seen = -1;
};

} // namespace velmora
