/*
 * Checks the encrypted store file end to end: the rows a first start writes, that a second start
 * keeps data, refusal of damaged files, recordset behaviour, name binding in every day query, the
 * schema steps an older file gets, read-only opening of a newer file and the month grid's query
 * plan. Each test starts from a fresh file made through TestDatabase or TestFolders. rawColumn
 * reads the file straight through the engine's API, beside the Recordset layer, so what that layer
 * hides can be checked directly. datesOf and gridDays flatten a query's rows into strings that
 * compare in one step.
 */
#include "access/passwordhash.h"
#include "damagedfiles.h"
#include "store/database.h"
#include "store/dayrecords.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "testdatabase.h"
#include "testdatabasekey.h"
#include "testfolders.h"

#include <QFile>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Runs one statement directly on the file, bypassing the access layer.
QVariantList rawColumn(Database& db, const QString& sql)
{
    // Only column 0 of each row is collected, so every query passed here selects the one value it
    // checks.
    QVariantList values;
    sqlite3_stmt* stmt = nullptr;
    // A statement the engine rejects yields a single "<error>" entry, so a comparison fails with a
    // visible value instead of matching an empty list.
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {u"<error>"_s};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQL NULL becomes an invalid QVariant, so a NULL column never compares equal to an empty
        // text.
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            values << QVariant();
        else
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return values;
}

// One "name|date" string per row, in the order the statement returns them, so both which rows
// matched and their order can be compared.
QStringList datesOf(Database& db, const Statement& statement)
{
    QStringList dates;
    Recordset rs(db);
    rs.open(statement);
    // The first row is already current after open, and moveNext runs in the loop increment, so
    // recordCount rows are read with no extra step before the first.
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext())
        dates << rs.readText(u"myname"_s) + u'|' + rs.readText(u"mydate"_s);
    return dates;
}

// The month grid query's rows: day key, status and note, in the order read.
QStringList gridDays(Database& db, const QString& name, const QStringList& dayKeys)
{
    QStringList days;
    Recordset rs(db);
    // The grid query is built from the name and the day keys, so only the rows of those days for
    // that name come back.
    rs.open(monthGridQuery(db, name, dayKeys));
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext())
        days << rs.readText(u"mydate"_s) + u' ' + rs.readText(u"myinfo"_s) + u' ' + rs.readText(u"beizhu"_s);
    return days;
}

} // namespace

// Each slot builds its own file, so no test depends on rows another one wrote.
class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartMakesExactlyTheBuiltInRows()
    {
        TestDatabase t;
        // Every table a new file holds, sorted by name; a table added or dropped by the schema
        // changes this list.
        QCOMPARE(rawColumn(t.db, u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                 u"ORDER BY name"_s),
                 (QVariantList{u"colorset"_s, u"holiday_import_days"_s, u"holiday_imports"_s, u"holidays"_s, u"namess"_s,
                               u"otherss"_s, u"passset"_s, u"payrest"_s, u"payrule"_s,
                               u"payset"_s, u"paywage"_s, u"who"_s, u"who_superseded"_s}));
        // The colour rows come back in id order, so both their values and the order they were
        // inserted in are fixed.
        QCOMPARE(rawColumn(t.db, u"SELECT colors || ':' || biaoti FROM colorset ORDER BY id"_s),
                 (QVariantList{u"255:正常上班"_s, u"8454143:休假"_s, u"8421631:请假"_s, u"12632256:缺勤"_s,
                               u"40704:代班"_s, u"16746496:普通加班"_s, u"12615935:节日加班"_s, u"12582847:迟到"_s}));
        QCOMPARE(rawColumn(t.db, u"SELECT namelists FROM namess"_s), QVariantList{u"小张"_s});
        QCOMPARE(rawColumn(t.db, u"SELECT set1 || set2 || set3 FROM otherss"_s), QVariantList{u"111"_s});
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM otherss WHERE length(jieshao) > 0"_s), QVariantList{u"1"_s});
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM who"_s), QVariantList{u"0"_s});

        // Exactly one password row exists, and it holds a hash: the plain built-in password is not
        // in it, yet it still matches, and it does not ask for a login at start.
        const QVariantList stored = rawColumn(t.db, u"SELECT mypass FROM passset"_s);
        QCOMPARE(stored.size(), 1);
        const QString hash = stored.first().toString();
        QVERIFY(isPasswordHash(hash));
        QVERIFY(!hash.contains(u"864250"_s));
        QVERIFY(passwordMatches(hash, u"864250"_s));
        QVERIFY(!loginNeededAtStart(hash));
        QVERIFY(t.errors.isEmpty());
    }

    void secondStartKeepsData()
    {
        // Uses TestFolders rather than TestDatabase, so both createIfMissing calls run on a path
        // this test controls.
        TestFolders folders;
        QString error;
        QVERIFY(
            Database::createIfMissing(folders.databasePath(), kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        {
            // The inner scope ends this connection before the file's bytes are taken, so the
            // comparison sees the file as it rests.
            Database db;
            QVERIFY(db.connect(folders.databasePath(), kTestDatabaseKey, &error));
            QVERIFY(addTestRecord(db, u"小张"_s, u"2012/05/07"_s, u"3"_s, u"note"_s));
        }
        const QByteArray before = fileBytes(folders.databasePath());
        QVERIFY(
            Database::createIfMissing(folders.databasePath(), kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        // Identical bytes show that createIfMissing writes nothing when the file is already there.
        QCOMPARE(fileBytes(folders.databasePath()), before);
        Database db;
        QVERIFY(db.connect(folders.databasePath(), kTestDatabaseKey, &error));
        QCOMPARE(datesOf(db, allRecordsQuery(db, u"小张"_s)), QStringList{u"小张|2012/05/07"_s});
    }

    // The kinds of broken file come from addDamagedFileRows; the test runs once for each row.
    void unusableFilesAreReportedAndLeftAlone_data() { addDamagedFileRows(); }
    void unusableFilesAreReportedAndLeftAlone()
    {
        QFETCH(QString, kind);
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        QVERIFY(makeDamagedFile(kind, path));
        const QByteArray before = fileBytes(path);

        QVERIFY(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(),
                                          &error)); // the file exists: nothing is written
        Database db;
        QStringList shown;
        // Collects whatever the connection reports through the sink, so the test can prove that
        // later calls stay silent.
        db.setErrorSink([&](const QString& e) { shown << e; });
        error.clear();
        QVERIFY(!db.connect(path, kTestDatabaseKey, &error));
        // The refusal names the file by its name, so the user can tell which file it is.
        QVERIFY2(error.contains(u"Velmora.dat"_s), qPrintable(error));
        QVERIFY(!db.isConnected());

        // Later sequences yield nothing and do not repeat the message.
        Recordset rs(db);
        QVERIFY(!rs.openTable(schema::passset));
        // -1 is the count of a recordset with no open set, which is what every call gets after a
        // failed connect.
        QCOMPARE(rs.recordCount(), -1);
        QCOMPARE(rs.readText(u"mypass"_s), QString());
        rs.addNew();
        rs.writeText(u"mypass"_s, u"x"_s);
        QVERIFY(!rs.update());
        QCOMPARE(rs.recordCount(), -1);
        QVERIFY(shown.isEmpty());

        // The damaged file stays byte for byte as it was, and no write-ahead log with content is
        // left beside it.
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFile::exists(path + u"-wal"_s) || fileBytes(path + u"-wal"_s).isEmpty());
    }

    void emptyTextIsStoredAsNull()
    {
        TestDatabase t;
        Recordset rs(t.db);
        QVERIFY(rs.openTable(schema::namess));
        rs.writeText(u"namelists"_s, QString());
        QVERIFY(rs.update());
        rs.close();
        // typeof shows the stored class: the empty QString was written as NULL, not as an empty
        // text.
        QCOMPARE(rawColumn(t.db, u"SELECT typeof(namelists) FROM namess"_s), QVariantList{u"null"_s});
        QVERIFY(rs.openTable(schema::namess));
        QCOMPARE(rs.readText(u"namelists"_s), QString());
        // A column name in different letter case reads the same field.
        QCOMPARE(rs.readText(u"NameLists"_s), QString());
    }

    void recordsetSemantics()
    {
        TestDatabase t;
        Recordset rs(t.db);
        // Before any open, the count is -1 and a number reads as 0, not as an error.
        QCOMPARE(rs.recordCount(), -1);
        QCOMPARE(rs.readNumber(u"colors"_s), 0);

        QVERIFY(rs.openTable(schema::colorset));
        QCOMPARE(rs.recordCount(), 8);
        QCOMPARE(rs.readText(u"biaoti"_s), u"正常上班"_s); // first row is current after open
        // This first move only sets a different current row; the next call checks that moveTo
        // counts from the start whatever row was current.
        rs.moveTo(5);
        QVERIFY(rs.moveTo(7)); // absolute, whatever was current before
        QCOMPARE(rs.readText(u"biaoti"_s), u"迟到"_s);
        QCOMPARE(rs.readNumber(u"colors"_s), 12582847);

        // Moving on commits the pending change of the row that was current.
        rs.moveTo(0);
        // Row 0 gets 123 and moveNext commits it; row 1 gets 456, but close drops it, so the raw
        // read shows 123 and row 1's value as created.
        rs.writeNumber(u"colors"_s, 123);
        rs.moveNext();
        // Closing drops a change that was never committed.
        rs.writeNumber(u"colors"_s, 456);
        rs.close();
        QCOMPARE(rawColumn(t.db, u"SELECT colors FROM colorset ORDER BY id LIMIT 2"_s),
                 (QVariantList{u"123"_s, u"8454143"_s}));
        // After close there is no set, so moving fails.
        QVERIFY(!rs.moveNext());
        QVERIFY(t.errors.isEmpty());
    }

    void addNewAndUpdateStoreOneRow()
    {
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s, QString()));
        // mytime is filled from the date with a midnight time in a dash format, and the empty note
        // is stored as NULL, so typeof gives "null".
        QCOMPARE(rawColumn(t.db, u"SELECT myname||mydate||myinfo||mytime||typeof(beizhu) FROM who"_s),
                 QVariantList{QString(u"小张2012/05/073"_s + u"2012-05-07 00:00:00null"_s)});
    }

    void rejectedStatementIsReportedAndYieldsEmptyValues()
    {
        TestDatabase t;
        Recordset rs(t.db);
        // The Statement is made of its table, its SQL and an empty list of bound values; the
        // unknown table is reported once, and the message names it.
        QVERIFY(!rs.open({schema::who, u"SELECT * FROM nowhere"_s, {}}));
        QCOMPARE(t.errors.size(), 1);
        QVERIFY(t.errors.first().contains(u"nowhere"_s));
        QCOMPARE(rs.recordCount(), -1);
        QCOMPARE(rs.readText(u"mydate"_s), QString());
        // A table name carrying a second statement is refused, and who still exists afterwards.
        QVERIFY(!rs.openTable(u"who; drop table who"_s));
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM sqlite_master WHERE name='who'"_s), QVariantList{u"1"_s});
    }

    void namesReachOnlyTheirOwnRows_data()
    {
        // Each name holds quotes or SQL text, to show it is bound as a value and never becomes
        // part of the SQL.
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << u"O'Brien"_s;
        QTest::newRow("injection") << u"x' or '1'='1"_s;
        QTest::newRow("drop") << u"'; drop table who; --"_s;
        QTest::newRow("quotes") << u"\"小\"张"_s;
    }
    void namesReachOnlyTheirOwnRows()
    {
        QFETCH(QString, name);
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"1"_s, QString()));
        QVERIFY(addTestRecord(t.db, name, u"2012/05/08"_s, u"2"_s, QString()));
        // Every day query for the odd name returns only its own record of 2012/05/08; dayMarkQuery
        // on 2012/05/07 finds nothing because that day belongs to another name.
        const QString mine = name + u"|2012/05/08"_s;
        QCOMPARE(datesOf(t.db, allRecordsQuery(t.db, name)), QStringList{mine});
        QCOMPARE(datesOf(t.db, dayListQuery(t.db, name, {u"2012/05/07"_s, u"2012/05/08"_s})), QStringList{mine});
        QCOMPARE(datesOf(t.db, monthGridQuery(t.db, name, {u"2012/05/07"_s, u"2012/05/08"_s})), QStringList{mine});
        QCOMPARE(datesOf(t.db, dayMarkQuery(t.db, name, u"2012/05/07"_s)), QStringList{});
        QCOMPARE(datesOf(t.db, dayNoteQuery(t.db, name, u"2012/05/08"_s)), QStringList{mine});
        QCOMPARE(datesOf(t.db, dateRangeQuery(t.db, name, QDate(2012, 5, 1), QDate(2012, 5, 31))), QStringList{mine});
        // Both rows are still present, so no name removed or changed rows.
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM who"_s), QVariantList{u"2"_s});
        QVERIFY(t.errors.isEmpty());
    }

    // Connecting writes nothing for the indexes; they are built when asked, and
    // never through a connection that may not write.
    void fileWithoutTheAddedIndexesGetsThemWhenAsked()
    {
        // A new file has every step, so lacksSchemaSteps starts out false.
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s, u"备注"_s));
        QVERIFY(!t.db.lacksSchemaSteps());
        QVERIFY(t.exec("DROP INDEX who_date"));
        QVERIFY(t.exec("DROP INDEX who_month_grid"));
        // Dropping the two indexes and setting user_version to 0 makes the file look like one
        // written before those steps.
        QVERIFY(t.exec("PRAGMA user_version = 0"));
        const QString indexes = u"SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
                                u"('who_date', 'who_month_grid') ORDER BY name"_s;
        QCOMPARE(rawColumn(t.db, indexes), QVariantList{});
        t.db.close();
        QString error;
        {
            Database reader;
            // A read-only connection sees the missing steps but refuses to apply them.
            QVERIFY2(reader.connectReadOnly(t.folders.databasePath(), kTestDatabaseKey, &error), qPrintable(error));
            QVERIFY(reader.lacksSchemaSteps());
            QVERIFY(!reader.applySchemaSteps());
        }
        // Reconnecting with write access still adds no index; the indexes appear only when
        // applySchemaSteps runs.
        QVERIFY2(t.db.connect(t.folders.databasePath(), kTestDatabaseKey, &error), qPrintable(error));
        QCOMPARE(rawColumn(t.db, indexes), QVariantList{});
        QVERIFY(t.db.lacksSchemaSteps());
        QVERIFY(t.db.applySchemaSteps());
        QVERIFY(!t.db.lacksSchemaSteps());
        QCOMPARE(rawColumn(t.db, indexes), (QVariantList{u"who_date"_s, u"who_month_grid"_s}));
        // After the step, the grid reads the record through the rebuilt index.
        QCOMPARE(gridDays(t.db, u"小张"_s, {u"2012/05/07"_s}), QStringList{u"2012/05/07 3 备注"_s});
        QVERIFY(t.errors.isEmpty());
    }

    // A file that an earlier copy left with several records of one day: the
    // schema step keeps the newest, the one the grid showed, moves the others
    // whole to who_superseded and makes the engine refuse a second record.
    void duplicateDaysBecomeOneRecordOnce()
    {
        TestDatabase t;
        // Without the unique index and with user_version 3, the same day can be written more than
        // once, and the step that merges duplicates is due.
        QVERIFY(t.exec("DROP INDEX who_one_day"));
        QVERIFY(t.exec("PRAGMA user_version = 3"));
        // These become ids 1 to 6; 小张's day 2012/05/07 has ids 1, 4 and 6, while XIAO (2) and xiao
        // (5) share one day when letter case is ignored.
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"2"_s, u"最早"_s));
        QVERIFY(addTestRecord(t.db, u"XIAO"_s, u"2012/05/07"_s, u"3"_s, u"大写"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/08"_s, u"1"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"4"_s, u"中间"_s));
        QVERIFY(addTestRecord(t.db, u"xiao"_s, u"2012/05/07"_s, u"5"_s, u"小写"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"6"_s, u"最新"_s));
        const QString path = t.folders.databasePath();
        t.db.close();
        {
            // Read only, the file is shown as it is: the grid's newest record.
            Database reader;
            QString error;
            QVERIFY2(reader.connectReadOnly(path, kTestDatabaseKey, &error), qPrintable(error));
            QVERIFY(reader.lacksSchemaSteps());
            QVERIFY(!reader.applySchemaSteps());
            // Before the step, the grid's last row for the day is id 6, the newest.
            QCOMPARE(gridDays(reader, u"小张"_s, {u"2012/05/07"_s}).constLast(), u"2012/05/07 6 最新"_s);
        }
        QString error;
        QVERIFY2(t.db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
        QVERIFY(t.db.lacksSchemaSteps());
        QVERIFY(t.db.applySchemaSteps());
        QVERIFY(!t.db.lacksSchemaSteps());
        QCOMPARE(t.db.schemaVersion(), schema::currentSchemaVersion());
        // Kept: id 3 (another day), id 5 (the newest of XIAO and xiao) and id 6 (the newest of
        // 小张); ids 1, 2 and 4 move whole, with their time and note, to who_superseded.
        QCOMPARE(rawColumn(t.db, u"SELECT myname || ' ' || mydate || ' ' || myinfo || ' ' || ifnull(beizhu, '') FROM who ORDER BY id"_s),
                 (QVariantList{u"小张 2012/05/08 1 "_s, u"xiao 2012/05/07 5 小写"_s, u"小张 2012/05/07 6 最新"_s}));
        QCOMPARE(rawColumn(t.db, u"SELECT myname || ' ' || mydate || ' ' || myinfo || ' ' || beizhu || ' ' || mytime "
                                 u"FROM who_superseded ORDER BY id"_s),
                 (QVariantList{u"小张 2012/05/07 2 最早 2012-05-07 00:00:00"_s,
                               u"XIAO 2012/05/07 3 大写 2012-05-07 00:00:00"_s,
                               u"小张 2012/05/07 4 中间 2012-05-07 00:00:00"_s}));
        QCOMPARE(gridDays(t.db, u"小张"_s, {u"2012/05/07"_s}), QStringList{u"2012/05/07 6 最新"_s});
        // The engine itself refuses a second record of a day, whatever the letter case.
        QVERIFY(!addTestRecord(t.db, u"XIAO"_s, u"2012/05/07"_s, u"1"_s));
        QVERIFY(addTestRecord(t.db, u"XIAO"_s, u"2012/05/09"_s, u"1"_s));
        // The step runs once: a second start finds nothing to do.
        t.db.close();
        QVERIFY2(t.db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
        QVERIFY(!t.db.lacksSchemaSteps());
        // A second connect finds no step due, and the three moved rows are not moved again.
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM who_superseded"_s), QVariantList{u"3"_s});
    }

    // A file of the first versions (user_version 0, without any added table or
    // index) gets every step, and a new file has them all from the start.
    void firstVersionFileGetsEveryStep()
    {
        TestDatabase t;
        QCOMPARE(t.db.schemaVersion(), schema::currentSchemaVersion());
        QVERIFY(!t.db.lacksSchemaSteps());
        // Drops every table and index the steps add and sets the version to 0, so the file looks
        // like one of the first versions.
        for (const char* sql : {"DROP INDEX who_date", "DROP INDEX who_month_grid", "DROP INDEX who_one_day",
                                "DROP TABLE who_superseded", "DROP TABLE paywage", "DROP TABLE payrule",
                                "DROP TABLE payset", "DROP TABLE holidays", "PRAGMA user_version = 0"})
            QVERIFY(t.exec(sql));
        // Two records of one day; after the steps only the later one, with myinfo 3, is left in
        // who.
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"2"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s));
        QVERIFY(t.db.lacksSchemaSteps());
        QVERIFY(t.db.applySchemaSteps());
        QCOMPARE(t.db.schemaVersion(), schema::currentSchemaVersion());
        const QString objects = u"SELECT name FROM sqlite_master WHERE name IN ('who_date', 'who_month_grid', "
                                u"'who_one_day', 'who_superseded', 'paywage', 'payrule', 'payset', 'holidays') "
                                u"ORDER BY name"_s;
        // All 8 added tables and indexes now exist, and payrule is filled with its 8 rows.
        QCOMPARE(rawColumn(t.db, objects).size(), 8);
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM payrule"_s), QVariantList{u"8"_s});
        QCOMPARE(rawColumn(t.db, u"SELECT myinfo FROM who"_s), QVariantList{u"3"_s});
        QVERIFY(t.errors.isEmpty());
    }

    // A day's write inside a transaction a tool began on the connection (the
    // benchmarks' file writer commits a month at a time) joins it.
    void aWriteJoinsATransactionAlreadyOpen()
    {
        TestDatabase t;
        // Opened by the test, not by writeDayStatus, so both writes run inside it.
        QVERIFY(t.exec("BEGIN"));
        QVERIFY(writeDayStatus(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s, u"2012-05-07 00:00:00"_s, false));
        QVERIFY(writeDayStatus(t.db, u"小张"_s, u"2012/05/07"_s, u"4"_s, u"2012-05-07 00:00:00"_s, false));
        // The rollback leaves 0 rows, so neither write committed on its own; they joined the open
        // transaction.
        QVERIFY(t.exec("ROLLBACK"));
        QCOMPARE(rawColumn(t.db, u"SELECT count(*) FROM who"_s), QVariantList{u"0"_s});
        QVERIFY(t.exec("BEGIN"));
        // The same write under COMMIT stays, which shows that the rollback above was the only
        // reason nothing was kept.
        QVERIFY(writeDayStatus(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s, u"2012-05-07 00:00:00"_s, false));
        QVERIFY(t.exec("COMMIT"));
        QCOMPARE(rawColumn(t.db, u"SELECT myinfo FROM who"_s), QVariantList{u"3"_s});
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    // A file a newer version has changed is opened for reading only, with word
    // of it, and nothing is written to it.
    void fileOfANewerVersionIsOnlyRead()
    {
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"2"_s));
        // One above the current version marks the file as written by a newer version.
        QVERIFY(t.exec(u"PRAGMA user_version = %1"_s.arg(schema::currentSchemaVersion() + 1)));
        const QString path = t.folders.databasePath();
        t.db.close();
        // The bytes before connecting, or empty if the file cannot be opened, for the comparison
        // at the end.
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QString message;
        // The connect still succeeds, but the connection is read-only, and the message says why.
        QVERIFY(t.db.connect(path, kTestDatabaseKey, &message));
        QVERIFY(t.db.isReadOnly());
        QVERIFY2(message.contains(u"更新版本"_s), qPrintable(message));
        QVERIFY(!t.db.lacksSchemaSteps());
        QCOMPARE(gridDays(t.db, u"小张"_s, {u"2012/05/07"_s}), QStringList{u"2012/05/07 2 "_s});
        // Writing a record fails on the read-only connection.
        QVERIFY(!addTestRecord(t.db, u"小张"_s, u"2012/05/08"_s, u"2"_s));
        t.db.close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is unchanged after reading and a refused write.
        QCOMPARE(file.readAll(), before);
    }

    void monthGridIsReadFromTheIndexAlone()
    {
        // Every column the grid reads is in the index: no table page per day.
        TestDatabase t;
        const Statement grid = monthGridQuery(t.db, u"小张"_s, {u"2012/05/07"_s, u"2012/05/08"_s});
        sqlite3_stmt* plan = nullptr;
        // EXPLAIN QUERY PLAN returns one row per step; column 3 holds the detail text that names
        // the index.
        const QByteArray sql = "EXPLAIN QUERY PLAN " + grid.sql.toUtf8();
        QCOMPARE(sqlite3_prepare_v2(t.db.handle(), sql.constData(), -1, &plan, nullptr), SQLITE_OK);
        QString detail;
        while (sqlite3_step(plan) == SQLITE_ROW)
            detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + u'\n';
        sqlite3_finalize(plan);
        QVERIFY2(detail.contains(u"USING COVERING INDEX who_month_grid"_s), qPrintable(detail));

        // The same rows as before, the later record of a day after the earlier one
        // (in a file an earlier copy left with two records of a day).
        QVERIFY(t.exec("DROP INDEX who_one_day"));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/08"_s, u"2"_s, u"早"_s));
        QVERIFY(addTestRecord(t.db, u"小李"_s, u"2012/05/08"_s, u"4"_s, QString()));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/08"_s, u"5"_s, QString()));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"1"_s, u"<晚>"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/09"_s, u"1"_s, QString()));
        // Rows come in record order: ids 1 and 3 for 2012/05/08, then id 4 for 2012/05/07; 小李's
        // row and 2012/05/09 are left out by name and by key.
        QCOMPARE(gridDays(t.db, u"小张"_s, {u"2012/05/07"_s, u"2012/05/08"_s}),
                 (QStringList{u"2012/05/08 2 早"_s, u"2012/05/08 5 "_s, u"2012/05/07 1 <晚>"_s}));
        QVERIFY(t.errors.isEmpty());
    }

    void namesCompareWithoutLetterCase()
    {
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"Anna"_s, u"2012/05/07"_s, u"1"_s, QString()));
        // The query for ANNA finds the record stored as Anna.
        QCOMPARE(datesOf(t.db, dayMarkQuery(t.db, u"ANNA"_s, u"2012/05/07"_s)), QStringList{u"Anna|2012/05/07"_s});
    }

    void dateRangeIncludesBothEnds()
    {
        TestDatabase t;
        for (const QString& key : {u"2012/04/30"_s, u"2012/05/01"_s, u"2012/05/15"_s, u"2012/05/16"_s})
            QVERIFY(addTestRecord(t.db, u"小张"_s, key, u"1"_s, QString()));
        // Both ends of the range are included and the newest date comes first; 2012/04/30 and
        // 2012/05/16 fall outside.
        QCOMPARE(datesOf(t.db, dateRangeQuery(t.db, u"小张"_s, QDate(2012, 5, 1), QDate(2012, 5, 15))),
                 (QStringList{u"小张|2012/05/15"_s, u"小张|2012/05/01"_s}));
        QCOMPARE(datesOf(t.db, dateRangeQuery(t.db, u"小张"_s, QDate(2012, 5, 1), QDate(2012, 5, 1))),
                 QStringList{u"小张|2012/05/01"_s});
        // dayListQuery returns the dates in ascending order, whatever the order of the keys passed
        // to it.
        QCOMPARE(datesOf(t.db, dayListQuery(t.db, u"小张"_s, {u"2012/05/15"_s, u"2012/04/30"_s})),
                 (QStringList{u"小张|2012/04/30"_s, u"小张|2012/05/15"_s}));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_database.moc"
