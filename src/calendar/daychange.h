#pragma once

#include "calendar/attendance.h"

#include <QUndoCommand>

#include <functional>

namespace velmora {

class Database;

// One step of the calendar's undo history: a mark, a clear, a note or a range
// of days, held as the stored state of its days before and after. Pushed once
// the change is stored; undo and redo write the other state back exactly.
class DayChangeCommand : public QUndoCommand {
public:
    // `stored` runs after each undo or redo that reached the file, told which
    // of the two it was.
    DayChangeCommand(Database& database, const QString& name, QList<DayRecord> before, QList<DayRecord> after,
                     const QString& text, std::function<void(bool undone)> stored = {});

    void undo() override;
    void redo() override;

    QString personName() const { return m_name; }

private:
    void put(QList<DayRecord>& wanted, const QList<DayRecord>& current, bool undone);

    Database& m_database;
    QString m_name;
    QList<DayRecord> m_before;
    QList<DayRecord> m_after;
    std::function<void(bool undone)> m_stored;
    bool m_done = true; // the change is in the file when the command is pushed
};

} // namespace velmora
