/*
 * Runs findDamage on a low-priority worker thread and reports back on this object's thread. The
 * worker fills m_finding and m_ranToEnd, read by the finished handler only after the thread has
 * ended; stop() sets the shared atomic flag, waits, then deletes the thread itself.
 */
#include "backup/integritycheck.h"

#include <QThread>

namespace velmora {

IntegrityCheck::IntegrityCheck(QString databasePath, QString key, QString folder, QObject* parent)
    : QObject(parent), m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_folder(std::move(folder))
{
}

IntegrityCheck::~IntegrityCheck()
{
    stop();
}

void IntegrityCheck::start()
{
    if (m_thread)
        return;
    m_stop = false;
    QThread* thread = QThread::create([this] {
        const StopRequested stop = [this] { return m_stop.load(); };
        m_finding = findDamage(m_databasePath, m_key, m_folder, stop);
        // False when a stop was asked, so a search cut short is never reported as a pass.
        m_ranToEnd = !m_stop;
    });
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread != thread)
            return; // stopped and waited for
        thread->deleteLater();
        m_thread = nullptr;
        if (!m_ranToEnd)
            return;
        if (m_finding)
            emit damaged(*m_finding);
        emit finished(!m_finding);
    });
    thread->start(QThread::LowPriority);
}

void IntegrityCheck::stop()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace velmora
