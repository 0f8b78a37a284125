#include "calendar/daychange.h"

namespace velmora {

DayChangeCommand::DayChangeCommand(Database& database, const QString& name, QList<DayRecord> before,
                                   QList<DayRecord> after, const QString& text, std::function<void(bool undone)> stored)
    : QUndoCommand(text), m_database(database), m_name(name), m_before(std::move(before)), m_after(std::move(after)),
      m_stored(std::move(stored))
{
}

void DayChangeCommand::undo()
{
    put(m_before, m_after, true);
}

void DayChangeCommand::redo()
{
    if (m_done) {
        m_done = false; // the push itself: already stored
        return;
    }
    put(m_after, m_before, false);
}

void DayChangeCommand::put(QList<DayRecord>& wanted, const QList<DayRecord>& current, bool undone)
{
    // A step that cannot be written leaves the history: the failure has been
    // reported and the file still holds `current`.
    if (!restoreDayRecords(m_database, m_name, wanted, current)) {
        setObsolete(true);
        return;
    }
    if (m_stored)
        m_stored(undone);
}

} // namespace velmora
