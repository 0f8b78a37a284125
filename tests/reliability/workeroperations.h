#pragma once

// The changes an attendance worker makes, shared by the worker and the tests
// that check what it left behind.

#include "testdatabasekey.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>

namespace velmora {

inline QString workerDatabaseKey()
{
    return kTestDatabaseKey;
}

inline QString workerPerson()
{
    return QStringLiteral("O'Brien 小张");
}

struct WorkerOperation {
    enum Kind { Mark, Note } kind = Mark;
    QString dayKey;
    int status = 0; // Mark: 0 clears the day, 1..8 a status
    QString note;   // Note: never empty
};

inline WorkerOperation workerOperation(quint32 seed, int index, int firstDay = 0)
{
    QRandomGenerator rng(seed * 7919u + quint32(index));
    WorkerOperation op;
    const int dayOffset = int(rng.bounded(60));
    op.dayKey = QDate(2012, 3, 1).addDays(firstDay + dayOffset).toString(QStringLiteral("yyyy/MM/dd"));
    if (rng.bounded(10) < 7) {
        op.kind = WorkerOperation::Mark;
        op.status = int(rng.bounded(9));
    } else {
        op.kind = WorkerOperation::Note;
        op.note = QStringLiteral("备注 %1-%2: it's \"fine\"\r\nline two").arg(seed).arg(index);
    }
    return op;
}

// Day-by-day state of the worker's person, as the program should have stored it.
struct DayState {
    QString status = QStringLiteral("0");
    QString note;
    friend bool operator==(const DayState&, const DayState&) = default;
};

} // namespace velmora
