#include "connectionkeeper.h"

#include "database.h"
#include "pgconnection.h"
#include "pgengine.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace velmora {

ConnectionKeeper::ConnectionKeeper(Database& database, int retryMs, QObject* parent)
    : QObject(parent), m_database(database)
{
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &ConnectionKeeper::tryNow);
    PgEngine* server = m_database.serverEngine();
    if (!server)
        return;
    m_database.setReconnectingInBackground(true);
    // Queued: the drop is noticed inside a statement, and the message box that
    // tells it must not run the event loop there.
    connect(&server->connection(), &PgConnection::connectionLost, this, &ConnectionKeeper::noticeLoss,
            Qt::QueuedConnection);
    connect(&server->connection(), &PgConnection::reconnectFinished, this,
            [this](bool connected, const QString& error) {
                if (!connected) {
                    qCInfo(lcStore) << "still not connected:" << error;
                    return;
                }
                m_retry.stop();
                emit reconnected(m_database.serverName());
            });
    if (m_database.isConnectionLost())
        noticeLoss();
}

bool ConnectionKeeper::isLost() const
{
    return m_database.isConnectionLost();
}

void ConnectionKeeper::noticeLoss()
{
    if (!m_database.isConnectionLost() || m_retry.isActive())
        return;
    m_retry.start();
    emit lost(m_database.serverName());
    m_database.reportConnectionLost();
}

void ConnectionKeeper::tryNow()
{
    if (!m_database.isConnectionLost()) {
        m_retry.stop();
        return;
    }
    // The program goes on while the server is asked; a try still under way is let be.
    m_database.startReconnectingServer(kConnectTimeoutSeconds);
}

} // namespace velmora
