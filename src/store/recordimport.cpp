#include "store/recordimport.h"

#include "store/database.h"

#include <QCoreApplication>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kAnyDayOf = u"SELECT 1 FROM who WHERE myname = ? LIMIT 1"_s;
const QString kFindDay = u"SELECT id, myinfo, beizhu FROM who WHERE myname = ? AND mydate = ? ORDER BY id LIMIT 1"_s;
const QString kInsertDay = u"INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"_s;
const QString kUpdateDay = u"UPDATE who SET myinfo = ?, beizhu = ? WHERE id = ?"_s;
const QString kDeleteDay = u"DELETE FROM who WHERE id = ?"_s;

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // An empty text is stored as NULL, as every other writer stores it.
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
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

qint64 pragmaValue(Database& database, const char* pragma)
{
    sqlite3_stmt* statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(database.handle(), pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void execute(Database& database, const char* sql)
{
    sqlite3_exec(database.handle(), sql, nullptr, nullptr, nullptr);
}

void reportFailure(Database& database)
{
    database.reportError(QCoreApplication::translate("RecordImport", "导入失败,没有写入任何记录:%1")
                             .arg(engineErrorText(database.handle())));
}

bool stepDone(sqlite3_stmt* statement)
{
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE;
}

bool insertDay(Database& database, sqlite3_stmt* insert, const ImportedDay& day, qint64* id)
{
    bindText(insert, 1, day.name);
    bindText(insert, 2, day.dayKey);
    bindText(insert, 3, QString::number(day.status));
    bindText(insert, 4, day.hasNote ? day.note : QString());
    bindText(insert, 5, recordTimeText(day.dayKey));
    if (!stepDone(insert))
        return false;
    *id = sqlite3_last_insert_rowid(database.handle());
    return true;
}

bool updateDay(sqlite3_stmt* update, qint64 id, const QString& status, const QString& note)
{
    bindText(update, 1, status);
    bindText(update, 2, note);
    sqlite3_bind_int64(update, 3, id);
    return stepDone(update);
}

} // namespace

DayImportWriter::DayImportWriter(Database& database, bool replaceMarked, ImportChanges* changes)
    : m_database(database), m_replaceMarked(replaceMarked), m_changes(changes)
{
    // A large import touches the table and its four indexes all over: a page
    // cache of 64 MiB for its run keeps them from being written out and read
    // back again and again before the commit.
    m_cacheSize = pragmaValue(database, "PRAGMA cache_size");
    execute(database, "PRAGMA cache_size = -65536");
    // Held for the whole import: each row then costs a bind and a step.
    m_anyDay = database.statement(kAnyDayOf);
    m_find = database.statement(kFindDay);
    m_insert = database.statement(kInsertDay);
    m_update = database.statement(kUpdateDay);
}

DayImportWriter::~DayImportWriter()
{
    for (sqlite3_stmt* statement : {m_anyDay, m_find, m_insert, m_update})
        m_database.releaseStatement(statement);
    execute(m_database, QByteArray("PRAGMA cache_size = " + QByteArray::number(m_cacheSize)).constData());
}

DayImportWriter::Person* DayImportWriter::personOf(const QString& name)
{
    if (m_lastPerson && name == m_lastName)
        return m_lastPerson;
    // Names compare as the table compares them: ASCII letters without regard to case.
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    auto found = m_people.find(key);
    if (found == m_people.end()) {
        bindText(m_anyDay, 1, name);
        const int result = sqlite3_step(m_anyDay);
        sqlite3_reset(m_anyDay);
        sqlite3_clear_bindings(m_anyDay);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return nullptr;
        found = m_people.insert(key, Person{result == SQLITE_DONE, QString()});
    }
    m_lastName = name;
    m_lastPerson = &found.value();
    return m_lastPerson;
}

ImportedDayResult DayImportWriter::put(const ImportedDay& day)
{
    if (!m_anyDay || !m_find || !m_insert || !m_update) {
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
        person->lastKey = day.dayKey;
        qint64 id = 0;
        if (!insertDay(m_database, m_insert, day, &id)) {
            reportFailure(m_database);
            return ImportedDayResult::Failed;
        }
        if (m_changes)
            m_changes->added.append({id, day});
        return ImportedDayResult::Added;
    }
    bindText(m_find, 1, day.name);
    bindText(m_find, 2, day.dayKey);
    const int found = sqlite3_step(m_find);
    if (found != SQLITE_ROW && found != SQLITE_DONE) {
        sqlite3_reset(m_find);
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    if (found == SQLITE_DONE) {
        sqlite3_reset(m_find);
        sqlite3_clear_bindings(m_find);
        qint64 id = 0;
        if (!insertDay(m_database, m_insert, day, &id)) {
            reportFailure(m_database);
            return ImportedDayResult::Failed;
        }
        if (m_changes)
            m_changes->added.append({id, day});
        return ImportedDayResult::Added;
    }
    const qint64 id = sqlite3_column_int64(m_find, 0);
    const QString status = columnText(m_find, 1);
    const QString note = columnText(m_find, 2);
    sqlite3_reset(m_find);
    sqlite3_clear_bindings(m_find);

    const QString newStatus = QString::number(day.status);
    const QString newNote = day.hasNote ? day.note : note;
    if (status == newStatus && note == newNote)
        return ImportedDayResult::Unchanged;
    const bool blank = isBlank(status, note);
    if (!blank && !m_replaceMarked)
        return ImportedDayResult::Skipped;
    if (!updateDay(m_update, id, newStatus, newNote)) {
        reportFailure(m_database);
        return ImportedDayResult::Failed;
    }
    if (m_changes)
        m_changes->replaced.append({id, status, note, newStatus, newNote});
    return blank ? ImportedDayResult::Added : ImportedDayResult::Replaced;
}

bool revertImportChanges(Database& database, const ImportChanges& changes)
{
    return database.writeTransaction([&] {
        sqlite3_stmt* remove = database.statement(kDeleteDay);
        sqlite3_stmt* update = database.statement(kUpdateDay);
        bool ok = remove && update;
        for (qsizetype i = 0; ok && i < changes.added.size(); ++i) {
            sqlite3_bind_int64(remove, 1, changes.added.at(i).id);
            ok = stepDone(remove);
        }
        for (qsizetype i = 0; ok && i < changes.replaced.size(); ++i) {
            const ImportChanges::Replaced& day = changes.replaced.at(i);
            ok = updateDay(update, day.id, day.statusBefore, day.noteBefore);
        }
        if (!ok)
            reportFailure(database);
        database.releaseStatement(remove);
        database.releaseStatement(update);
        return ok;
    });
}

bool reapplyImportChanges(Database& database, ImportChanges& changes)
{
    QList<qint64> newIds;
    const bool committed = database.writeTransaction([&] {
        sqlite3_stmt* insert = database.statement(kInsertDay);
        sqlite3_stmt* update = database.statement(kUpdateDay);
        bool ok = insert && update;
        for (qsizetype i = 0; ok && i < changes.added.size(); ++i) {
            qint64 id = 0;
            ok = insertDay(database, insert, changes.added.at(i).day, &id);
            newIds.append(id);
        }
        for (qsizetype i = 0; ok && i < changes.replaced.size(); ++i) {
            const ImportChanges::Replaced& day = changes.replaced.at(i);
            ok = updateDay(update, day.id, day.statusAfter, day.noteAfter);
        }
        if (!ok)
            reportFailure(database);
        database.releaseStatement(insert);
        database.releaseStatement(update);
        return ok;
    });
    if (!committed)
        return false;
    for (qsizetype i = 0; i < newIds.size(); ++i)
        changes.added[i].id = newIds.at(i);
    return true;
}

} // namespace velmora
