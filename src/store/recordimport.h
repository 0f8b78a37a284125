#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace velmora {

class Database;

// The writing side of an import of attendance records: one day of one person at
// a time, inside the caller's write transaction, so that a whole import is one
// commit or none. A day is updated when it has a record and added otherwise.

// One day as a file brings it.
struct ImportedDay {
    QString name;
    QString dayKey;       // "YYYY/MM/DD"
    int status = 0;       // 0 (no status, a day with a note only) to 8
    bool hasNote = false; // whether the file has notes at all; without, a stored note is kept
    QString note;
};

enum class ImportedDayResult {
    Added,     // the day had no record, or an empty one
    Replaced,  // the day was marked with something else and now holds the file's
    Skipped,   // the day is marked with something else and was left so
    Unchanged, // the day already holds what the file says
    Failed,    // the engine refused; the transaction must roll back
};

// What an import changed, enough to take it back and to do it again.
struct ImportChanges {
    struct Added {
        qint64 id = 0;
        ImportedDay day;
    };
    struct Replaced {
        qint64 id = 0;
        QString statusBefore;
        QString noteBefore;
        QString statusAfter;
        QString noteAfter;
    };
    QList<Added> added;
    QList<Replaced> replaced;

    bool isEmpty() const { return added.isEmpty() && replaced.isEmpty(); }
};

class DayImportWriter {
public:
    // `replaceMarked`: a day marked with something else takes the file's
    // status, else it is skipped. `changes`, when given, collects what was
    // changed, for undo.
    DayImportWriter(Database& database, bool replaceMarked, ImportChanges* changes = nullptr);
    ~DayImportWriter();
    DayImportWriter(const DayImportWriter&) = delete;
    DayImportWriter& operator=(const DayImportWriter&) = delete;

    // Writes one day; to be called inside Database::writeTransaction().
    ImportedDayResult put(const ImportedDay& day);

private:
    struct Person {
        bool new_ = false; // no record of the person was in the file before the import
        QString lastKey;   // the latest day written for a new person
    };
    Person* personOf(const QString& name);

    Database& m_database;
    bool m_replaceMarked;
    ImportChanges* m_changes;
    QHash<QString, Person> m_people; // by the name's folded key
    QString m_lastName;
    Person* m_lastPerson = nullptr;
    QString m_anyDayOfSql; // whether the file has any record of a name
    QString m_findDaySql;  // a name's record of a day
};

// Takes an import back in one transaction: its added records are removed and
// its replaced days hold again what they held. Returns whether it was committed.
bool revertImportChanges(Database& database, const ImportChanges& changes);
// Does it again after a revert, in one transaction; added records get new
// numbers, kept in `changes`.
bool reapplyImportChanges(Database& database, ImportChanges& changes);

} // namespace velmora
