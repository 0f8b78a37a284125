/*
 * Polls the engine's data version on a timer, and at once after a server notification, and emits
 * changedElsewhere only when a known version moves.
 */
#include "changewatch.h"

#include "database.h"
#include "engine.h"
#include "pgconnection.h"
#include "pgengine.h"

namespace velmora {

qint64 dataVersion(Database& database)
{
    return database.isConnected() ? database.engine()->dataVersion() : -1;
}

ChangeWatcher::ChangeWatcher(Database& database, int intervalMs, QObject* parent)
    : QObject(parent), m_database(database)
{
    m_seen = m_database.isConnected() ? dataVersion(m_database) : -1;
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ChangeWatcher::check);
    m_timer.start();
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &ChangeWatcher::check);
    // Asked after the statement that read the notification, never inside it.
    if (PgEngine* server = m_database.serverEngine())
        connect(&server->connection(), &PgConnection::notified, &m_soon, qOverload<>(&QTimer::start));
}

void ChangeWatcher::check()
{
    if (!m_database.isConnected())
        return;
    const qint64 now = dataVersion(m_database);
    // A negative version means the engine cannot tell, so nothing is recorded and the next check
    // tries again.
    if (now < 0 || now == m_seen)
        return;
    // The first readable version after -1 is only recorded: seen -1, now 5 stores 5 without a
    // signal.
    const bool first = m_seen < 0;
    m_seen = now;
    if (!first)
        emit changedElsewhere();
}

} // namespace velmora
