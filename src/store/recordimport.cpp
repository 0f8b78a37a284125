/*
 * Imports day records into the table who. A DayImportWriter writes each day: it inserts a row when
 * the name has none for that date. Otherwise it updates the status and note, but only when the old
 * record is blank or replacing marked records was asked for. Every write can be logged in an
 * ImportChanges, which revertImportChanges undoes and reapplyImportChanges redoes, each inside one
 * write transaction. Engine bulk write stays on for the writer's whole life. A cache per person,
 * keyed by the folded name, lets most days of a person with no earlier records skip the look-up.
 */
#include "store/recordimport.h"

#include "store/database.h"
#include "store/engine.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kInsertDay = u"INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"_s;
const QString kUpdateDay = u"UPDATE who SET myinfo = ?, beizhu = ? WHERE id = ?"_s;
const QString kDeleteDay = u"DELETE FROM who WHERE id = ?"_s;

// An empty text is stored as NULL, as every other writer stores it.
QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The record time of a day key "2012/05/07": "2012-05-07 00:00:00".
QString recordTimeText(const QString& dayKey)
{
    QString time = dayKey;
    time.replace(u'/', u'-');
    return time + u" 00:00:00"_s;
}

// A record that shows nothing: no status of the legend and no note.
bool isBlank(const QString& status, const QString& note)
{
    return note.isEmpty() && (status.isEmpty() || status == u"0"_s);
}

void reportFailure(Database& database)
{
    database.reportError(
        QCoreApplication::translate("RecordImport", "导入失败,没有写入任何记录:%1").arg(database.lastErrorText()));
}

bool insertDay(Database& database, const ImportedDay& day, qint64* id)
{
    // The status is always stored as its number's text, never NULL, and the note is NULL when the
    // day has none; `id` receives the new row's id for the change log.
    return database.engine()->execute(kInsertDay,
                                      {textValue(day.name), textValue(day.dayKey), QString::number(day.status),
                                       textValue(day.hasNote ? day.note : QString()), recordTimeText(day.dayKey)},
                                      nullptr, id);
}

bool updateDay(Database& database, qint64 id, const QString& status, const QString& note)
{
    return database.engine()->execute(kUpdateDay, {textValue(status), textValue(note), id});
}

} // namespace

DayImportWriter::DayImportWriter(Database& database, bool replaceMarked, ImportChanges* changes)
    : m_database(database), m_replaceMarked(replaceMarked), m_changes(changes)
{
    if (!m_database.isConnected())
        return;
    Engine& engine = *m_database.engine();
    // Turned off again by the destructor; both check isConnected, so a writer made on a closed
    // database never touches the engine.
    engine.setBulkWrite(true);
    // The engine supplies the name condition; both queries bind the name first and, for the
    // second, the day key after it.
    const QString nameIsBound = engine.nameIsBoundSql(u"myname"_s);
    m_anyDayOfSql = u"SELECT 1 FROM who WHERE %1 LIMIT 1"_s.arg(nameIsBound);
    m_findDaySql = u"SELECT id, myinfo, beizhu FROM who WHERE %1 AND mydate = ? ORDER BY id LIMIT 1"_s.arg(nameIsBound);
}

DayImportWriter::~DayImportWriter()
{
    if (m_database.isConnected())
        m_database.engine()->setBulkWrite(false);
}

DayImportWriter::Person* DayImportWriter::personOf(const QString& name)
{
    if (m_lastPerson && name == m_lastName)
        return m_lastPerson;
    // Names compare as the table compares them: ASCII letters without regard to case.
    QString key = name;
    // Only A to Z are folded: "Ann" and "ANN" share one entry, while accented capitals keep their
    // own.
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    auto found = m_people.find(key);
    if (found == m_people.end()) {
        bool any = false;
        // The query stops at its first row by returning false. A name with no rows at all is
        // marked new. A failed read gives nullptr, which put reports as a failure.
        const bool read = m_database.engine()->query(m_anyDayOfSql, {textValue(name)}, [&](const EngineRow&) {
            any = true;
            return false;
        });
        if (!read)
            return nullptr;
        // lastKey starts empty, so the first day of a new person always takes the fast insert path
        // in put.
        found = m_people.insert(key, Person{!any, QString()});
    }
    m_lastName = name;
    m_lastPerson = &found.value();
    return m_lastPerson;
}

ImportedDayResult DayImportWriter::put(const ImportedDay& day)
{
    if (!m_database.isConnected()) {
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    Person* person = personOf(day.name);
    if (!person) {
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    // A person the file had no record of, whose days come in date order (as
    // exports and most lists give them), needs no look-up: a day after the
    // last one written cannot have a record yet. Day keys sort as their dates.
    if (person->new_ && day.dayKey > person->lastKey) {
        // lastKey moves only on this path. A day out of order, such as "2012/05/03" after
        // "2012/05/07", falls through to the look-up below.
        person->lastKey = day.dayKey;
        qint64 id = 0;
        if (!insertDay(m_database, day, &id)) {
            reportFailure(m_database);
            return ImportedDayResult::Failed;
        }
        if (m_changes)
            m_changes->added.append({id, day});
        return ImportedDayResult::Added;
    }

    bool found = false;
    qint64 id = 0;
    QString status;
    QString note;
    // Only the lowest id for the name and date is read and changed, should there be several.
    const bool read = m_database.engine()->query(m_findDaySql, {textValue(day.name), textValue(day.dayKey)},
                                                 [&](const EngineRow& row) {
                                                     found = true;
                                                     id = row.number(0);
                                                     status = row.text(1);
                                                     note = row.text(2);
                                                     return false;
                                                 });
    if (!read) {
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    if (!found) {
        qint64 newId = 0;
        if (!insertDay(m_database, day, &newId)) {
            reportFailure(m_database);
            return ImportedDayResult::Failed;
        }
        if (m_changes)
            m_changes->added.append({newId, day});
        return ImportedDayResult::Added;
    }

    const QString newStatus = QString::number(day.status);
    // An imported day without a note keeps the stored one, so then only the status decides whether
    // anything changes.
    const QString newNote = day.hasNote ? day.note : note;
    if (status == newStatus && note == newNote)
        return ImportedDayResult::Unchanged;
    // A blank record is overwritten even when marked ones are kept, and it counts as Added. For
    // example, status "0" with no note becomes status 2 and gives Added rather than Replaced.
    const bool blank = isBlank(status, note);
    if (!blank && !m_replaceMarked)
        return ImportedDayResult::Skipped;
    if (!updateDay(m_database, id, newStatus, newNote)) {
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    // Both the old and the new values are kept so that revert and reapply can each set their side.
    if (m_changes)
        m_changes->replaced.append({id, status, note, newStatus, newNote});
    return blank ? ImportedDayResult::Added : ImportedDayResult::Replaced;
}

bool revertImportChanges(Database& database, const ImportChanges& changes)
{
    // Added rows are deleted by id and replaced ones get their earlier values back. The first
    // failure stops both loops, and the lambda returns false to writeTransaction.
    return database.writeTransaction([&] {
        bool ok = true;
        for (qsizetype i = 0; ok && i < changes.added.size(); ++i)
            ok = database.engine()->execute(kDeleteDay, {changes.added.at(i).id});
        for (qsizetype i = 0; ok && i < changes.replaced.size(); ++i) {
            const ImportChanges::Replaced& day = changes.replaced.at(i);
            ok = updateDay(database, day.id, day.statusBefore, day.noteBefore);
        }
        if (!ok)
            reportFailure(database);
        return ok;
    });
}

bool reapplyImportChanges(Database& database, ImportChanges& changes)
{
    // Reinserted rows get new ids. They go into `changes` only after a commit, so a failed redo
    // leaves the old ids in place.
    QList<qint64> newIds;
    const bool committed = database.writeTransaction([&] {
        bool ok = true;
        for (qsizetype i = 0; ok && i < changes.added.size(); ++i) {
            qint64 id = 0;
            ok = insertDay(database, changes.added.at(i).day, &id);
            newIds.append(id);
        }
        for (qsizetype i = 0; ok && i < changes.replaced.size(); ++i) {
            const ImportChanges::Replaced& day = changes.replaced.at(i);
            ok = updateDay(database, day.id, day.statusAfter, day.noteAfter);
        }
        if (!ok)
            reportFailure(database);
        return ok;
    });
    if (!committed)
        return false;
    // newIds follows the order of `added`, so a later revert deletes exactly the rows just
    // inserted.
    for (qsizetype i = 0; i < newIds.size(); ++i)
        changes.added[i].id = newIds.at(i);
    return true;
}

} // namespace velmora
