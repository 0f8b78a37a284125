#pragma once

#include <QObject>
#include <QTimer>

namespace velmora {

class Database;

// Keeps a running program connected to its server: when the connection drops
// (noticed by a failed statement or by the socket closing), the drop is told
// once through the database's error sink, and a new connection is tried every
// `retryMs` until one is made. A try never makes the program wait: it runs on
// the event loop, and one made while a write is under way is not taken over.
//
// A database on a file has no connection to keep: the keeper then does nothing.
class ConnectionKeeper : public QObject {
    Q_OBJECT
public:
    // Each try waits at most this long for a server that does not answer (TCP);
    // a server on this machine answers or refuses at once.
    static constexpr int kConnectTimeoutSeconds = 3;

    ConnectionKeeper(Database& database, int retryMs, QObject* parent = nullptr);

    bool isLost() const;
    void setRetryInterval(int retryMs) { m_retry.setInterval(retryMs); }
    // Tries to connect again now rather than at the next tick.
    void tryNow();

signals:
    // The connection dropped; `serverName` names the server.
    void lost(const QString& serverName);
    // Connected again: what the windows show may be out of date.
    void reconnected(const QString& serverName);

private:
    void noticeLoss();

    Database& m_database;
    QTimer m_retry;
};

} // namespace velmora
