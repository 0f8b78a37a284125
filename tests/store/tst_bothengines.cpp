/*
 * Runs the same store checks against two engines, a file database and a database on a PostgreSQL
 * test server, so that each helper must behave alike on both. Each data-driven test opens a
 * Subject for its row's engine, writes through the store helpers (day records, recordsets, pay and
 * holiday tables, the administrator hash), reads the result back and finally requires the
 * subject's error list to be empty. A Chinese name, a name with a quote and an injection-shaped
 * text check that values reach only their own rows. Two server-only tests cover change notice
 * between connections and databases that cannot serve. initTestCase must start the test server
 * before any row runs, and each server subject gets a fresh database numbered through m_databases.
 */
#include "pgtestserver.h"
#include "testdatabase.h"

#include "store/dayrecords.h"
#include "store/engine.h"
#include "store/holidaytable.h"
#include "store/paytables.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The names that must each reach exactly their own rows.
const QString kQuoted = u"O'Brien"_s;
// Text that would change a statement's meaning if spliced into SQL unescaped; tests use it as a
// name, note and roster entry and expect it back verbatim.
const QString kInjection = u"x' or '1'='1"_s;
// Write time for checks that do not look at the stored time.
const QString kTime = u"2024-03-05 00:00:00"_s;

// One database under test: the encrypted file, or a database on the test
// server made with the same steps as `velmora server init`.
struct Subject {
    // Set only for the file engine; while null, db() and errors() hand out the server members
    // instead.
    std::unique_ptr<TestDatabase> file;
    Database server;
    QStringList serverErrors;

    Database& db() { return file ? file->db : server; }
    QStringList& errors() { return file ? file->errors : serverErrors; }
};

// Returns column 0 of the first result row, or -1 when no row arrives, as on a failed query.
qint64 countOf(Database& db, const QString& sql, const QVariantList& params = {})
{
    qint64 n = -1;
    db.engine()->query(sql, params, [&](const EngineRow& row) {
        n = row.number(0);
        // Returning false stops the query after the first row.
        return false;
    });
    return n;
}

// Every record of the table's rows read through readTexts, one "a|b|c" line each.
QStringList textLines(Database& db, const Statement& statement, const QStringList& columns)
{
    QStringList lines;
    // A failed read adds a "<failed>" line, so the comparison shows the failure instead of merely
    // missing lines.
    if (!readTexts(db, statement, columns, [&](const QStringList& texts) { lines << texts.join(u'|'); }))
        lines << u"<failed>"_s;
    return lines;
}

// Same line format as textLines but read through readRowBytes, each column's bytes decoded as
// UTF-8.
QStringList byteLines(Database& db, const Statement& statement, const QStringList& columns)
{
    QStringList lines;
    const bool ok = readRowBytes(db, statement, columns, [&](const RowBytes& row) {
        QStringList texts;
        for (const QByteArrayView bytes : row)
            texts << QString::fromUtf8(bytes);
        lines << texts.join(u'|');
        // Returning true keeps the read going to the last row.
        return true;
    });
    if (!ok)
        lines << u"<failed>"_s;
    return lines;
}

} // namespace

class TestBothEngines : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    // Database names run both1, both2, ..., so a caller can rebuild the latest name from
    // m_databases. Creation failure yields an empty conninfo; an initialise failure only warns and
    // still returns the conninfo, leaving the later connect or checks to fail.
    QString newServerDatabase(bool initialise)
    {
        const QString name = u"both%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        const QString conninfo = m_server->conninfo(name);
        // With initialise false the database stays empty, which the "not initialised" row relies
        // on.
        if (initialise) {
            PgConnection connection;
            QString message;
            // Only InitOutcome::Done counts as success; the database gets the built-in
            // administrator hash and the new-file texts.
            if (!connection.open(conninfo, &message) ||
                pgschema::initialise(connection, builtinAdminPasswordHash(), schema::builtinNewFileTexts(), &message) !=
                    pgschema::InitOutcome::Done)
                qWarning("%s", qPrintable(message));
        }
        return conninfo;
    }

    // The subject of the row's engine, ready to use; nullptr (with a failed
    // check) when it could not be made.
    std::unique_ptr<Subject> open(const QString& engine)
    {
        auto subject = std::make_unique<Subject>();
        if (engine == u"file") {
            subject->file = std::make_unique<TestDatabase>();
            return subject;
        }
        QString error;
        // If newServerDatabase failed, this connects with an empty conninfo and the error is
        // reported here.
        if (!subject->server.connectServer(newServerDatabase(true), &error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        Subject* raw = subject.get();
        // The raw pointer stays valid after the unique_ptr is returned, because the heap Subject
        // does not move; server errors land in serverErrors, which errors() returns.
        subject->server.setErrorSink([raw](const QString& message) { raw->serverErrors << message; });
        return subject;
    }

    // For tests whose only column is the engine: one "file" row and one "server" row.
    static void addEngines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("file") << u"file"_s;
        QTest::newRow("server") << u"server"_s;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        // A server that failed to start fails the whole case with its problem text, file rows
        // included.
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void dayWritesReachOnlyThatPersonsDay_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        // Two engines times three names gives six rows.
        for (const QString& engine : {u"file"_s, u"server"_s}) {
            for (const QString& name : {u"张三"_s, kQuoted, kInjection})
                QTest::addRow("%s %s", qPrintable(engine), qPrintable(name)) << engine << name;
        }
    }
    void dayWritesReachOnlyThatPersonsDay()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        const QString day = u"2024-03-05"_s;
        // A bystander on the same day, whom no write of `name` may touch.
        QVERIFY(writeDayStatus(db, u"李四"_s, day, u"7"_s, kTime, false));
        QVERIFY(writeDayNote(db, u"李四"_s, day, u"旁人"_s, kTime));

        // The name has no record yet, so the first write below must create one.
        QVERIFY(!readStoredDay(db, name, day));
        QVERIFY(writeDayNote(db, name, day, u"早退半小时"_s, kTime));
        auto stored = readStoredDay(db, name, day);
        QVERIFY(stored);
        // A note written on an empty day creates the record with status "0".
        QCOMPARE(stored->status, u"0"_s);
        QCOMPARE(stored->note, u"早退半小时"_s);

        // With the last argument false the status changes and the earlier note and the new time
        // are kept.
        QVERIFY(writeDayStatus(db, name, day, u"3"_s, u"2024-03-06 08:00:00"_s, false));
        stored = readStoredDay(db, name, day);
        QCOMPARE(stored->status, u"3"_s);
        QCOMPARE(stored->note, u"早退半小时"_s);
        QCOMPARE(stored->time, u"2024-03-06 08:00:00"_s);

        // With true the status write also clears the note.
        QVERIFY(writeDayStatus(db, name, day, u"5"_s, kTime, true));
        stored = readStoredDay(db, name, day);
        QCOMPARE(stored->status, u"5"_s);
        QCOMPARE(stored->note, QString());

        // A recorded day is left alone; an empty one gets status "0".
        QVERIFY(ensureDayRecord(db, name, day, kTime));
        QCOMPARE(readStoredDay(db, name, day)->status, u"5"_s);
        QVERIFY(ensureDayRecord(db, name, u"2024-03-07"_s, kTime));
        QCOMPARE(readStoredDay(db, name, u"2024-03-07"_s)->status, u"0"_s);

        // Undo: the day put back as it was, then without its record.
        StoredDay before{1, u"2"_s, u"复原"_s, kTime};
        QVERIFY(putDay(db, name, day, &before));
        QVERIFY(before.id > 0);
        stored = readStoredDay(db, name, day);
        QCOMPARE(stored->status, u"2"_s);
        QCOMPARE(stored->note, u"复原"_s);
        QCOMPARE(stored->id, before.id);
        // A default StoredDay stands for "no record", so putDay removes the day.
        StoredDay none;
        QVERIFY(putDay(db, name, day, &none));
        QVERIFY(!readStoredDay(db, name, day));

        const auto bystander = readStoredDay(db, u"李四"_s, day);
        QVERIFY(bystander);
        QCOMPARE(bystander->status, u"7"_s);
        QCOMPARE(bystander->note, u"旁人"_s);
        // Exactly one record remains for the name: the 2024-03-07 one made by ensureDayRecord,
        // since the 2024-03-05 record was removed just above.
        QCOMPARE(countOf(db, u"SELECT count(*) FROM who WHERE myname = ?"_s, {name}), 1);
        QCOMPARE(subject->errors(), QStringList());
    }

    void oneRecordPerPersonAndDay_data() { addEngines(); }
    // Four spellings that differ only in letter case all land in the single record of the day, so
    // names are matched without regard to case.
    void oneRecordPerPersonAndDay()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        const QString day = u"2024-05-01"_s;
        QVERIFY(writeDayStatus(db, u"XIAO"_s, day, u"1"_s, kTime, false));
        QVERIFY(writeDayStatus(db, u"xiao"_s, day, u"4"_s, kTime, false));
        QVERIFY(writeDayNote(db, u"Xiao"_s, day, u"同一个人"_s, kTime));
        QVERIFY(ensureDayRecord(db, u"xIAO"_s, day, kTime));
        QCOMPARE(countOf(db, u"SELECT count(*) FROM who WHERE mydate = ?"_s, {day}), 1);
        const auto stored = readStoredDay(db, u"XIAO"_s, day);
        QVERIFY(stored);
        // Status "4" comes from the last status write, by "xiao"; the note written as "Xiao" joins
        // the same record.
        QCOMPARE(stored->status, u"4"_s);
        QCOMPARE(stored->note, u"同一个人"_s);
        // The later spelling is the one kept, as each write gives its own.
        QCOMPARE(textLines(db, {schema::who, u"SELECT myname FROM who WHERE mydate = ?"_s, {day}}, {u"myname"_s}),
                 QStringList{u"xiao"_s});
        // Errors are checked before the deliberately refused insert below, which may report to the
        // sink.
        QCOMPARE(subject->errors(), QStringList());

        // The engine itself refuses a second record of the day.
        QVERIFY(!runStatement(db, {schema::who, u"INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, '2')"_s,
                                   {u"XiaO"_s, day}}));
        // The refused insert leaves the count at one.
        QCOMPARE(countOf(db, u"SELECT count(*) FROM who WHERE mydate = ?"_s, {day}), 1);
    }

    void monthReadsGiveTheSameRows_data() { addEngines(); }
    void monthReadsGiveTheSameRows()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        QStringList dayKeys;
        QStringList expected;
        // Days 1, 4, ..., 31 give eleven records; for d = 4 the status is 4 % 8 + 1 = 5 and, d
        // being even, the note is empty, so the line is "2024-01-04|5|". Odd days 1, 7, ..., 31
        // also get a note.
        for (int d = 1; d <= 31; d += 3) {
            const QString day = u"2024-01-%1"_s.arg(d, 2, 10, QChar(u'0'));
            dayKeys << day;
            const QString status = QString::number(d % 8 + 1);
            const QString note = d % 2 ? u"第%1天"_s.arg(d) : QString();
            QVERIFY(writeDayStatus(db, kQuoted, day, status, kTime, false));
            if (!note.isEmpty())
                QVERIFY(writeDayNote(db, kQuoted, day, note, kTime));
            expected << u"%1|%2|%3"_s.arg(day, status, note);
        }
        // Another person's record inside January, which only the everyone-reads may count.
        QVERIFY(writeDayStatus(db, kInjection, u"2024-01-04"_s, u"8"_s, kTime, false));
        // Outside the January range, so only the unbounded read sees it.
        QVERIFY(writeDayStatus(db, kQuoted, u"2024-02-01"_s, u"8"_s, kTime, false));

        const QStringList columns{u"mydate"_s, u"myinfo"_s, u"beizhu"_s};
        // The grid asks in another letter case than the records were written in.
        QCOMPARE(textLines(db, monthGridQuery(db, u"o'brien"_s, dayKeys), columns), expected);
        // The byte read must give the same eleven lines as the text read, in day order.
        QCOMPARE(byteLines(db, personRecordsInDayOrder(db, kQuoted, u"2024-01-01"_s, u"2024-01-31"_s), columns),
                 expected);
        // The count query returns one column "n" holding "11".
        QCOMPARE(textLines(db, personRecordCount(db, kQuoted, u"2024-01-01"_s, u"2024-01-31"_s), {u"n"_s}),
                 QStringList{QString::number(expected.size())});
        // Eleven January records of kQuoted plus kInjection's one gives twelve.
        QCOMPARE(byteLines(db, everyonesRecords(db, u"2024-01-01"_s, u"2024-01-31"_s), {u"myname"_s}).size(),
                 expected.size() + 1);
        // Every record, read in the table's own order.
        QCOMPARE(byteLines(db, everyonesRecords(db), {u"myname"_s}).size(), expected.size() + 2);
        QCOMPARE(subject->errors(), QStringList());
    }

    void recordsetEditsTheRosterAndLegend_data() { addEngines(); }
    // Edits are made in scoped Recordsets and checked through new ones, so the reads come from the
    // stored tables rather than the editing objects.
    void recordsetEditsTheRosterAndLegend()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        {
            // addNew, writeText, update adds each name as a new roster row.
            Recordset roster(db);
            QVERIFY(roster.openTable(schema::namess));
            roster.addNew();
            roster.writeText(u"namelists"_s, kInjection);
            QVERIFY(roster.update());
            roster.addNew();
            roster.writeText(u"namelists"_s, kQuoted);
            QVERIFY(roster.update());
        }
        {
            Recordset legend(db);
            QVERIFY(legend.openTable(schema::colorset));
            // The initialised legend holds eight rows, and moveTo takes a zero-based row.
            QCOMPARE(legend.recordCount(), 8);
            QVERIFY(legend.moveTo(2));
            legend.writeText(u"biaoti"_s, u"病假"_s);
            legend.writeNumber(u"colors"_s, 0x00ff00);
            QVERIFY(legend.update());
        }
        Recordset roster(db);
        QVERIFY(roster.openTable(schema::namess));
        QStringList names;
        for (bool more = roster.moveTo(0); more; more = roster.moveNext())
            names << roster.readText(u"namelists"_s);
        QCOMPARE(names.mid(names.size() - 2), (QStringList{kInjection, kQuoted}));
        // Three names in all: one row already there after initialisation, followed by the two
        // added, in that order.
        QCOMPARE(names.size(), 3);

        Recordset legend(db);
        QVERIFY(legend.openTable(schema::colorset));
        QVERIFY(legend.moveTo(2));
        QCOMPARE(legend.readText(u"biaoti"_s), u"病假"_s);
        QCOMPARE(legend.readNumber(u"colors"_s), 0x00ff00);
        QVERIFY(legend.moveTo(3));
        // Row 3 still holds its built-in caption, so the update changed only row 2.
        QCOMPARE(legend.readText(u"biaoti"_s), schema::builtinNewFileTexts().captions[3]);
        QCOMPARE(subject->errors(), QStringList());
    }

    void payTablesKeepOneRowPerKey_data() { addEngines(); }
    void payTablesKeepOneRowPerKey()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        QVERIFY(hasPayTables(db));
        QVERIFY(writeWageRow(db, kQuoted, u"2024-03"_s, 450000));
        QVERIFY(writeWageRow(db, kQuoted, u"2024-01"_s, 400000));
        // "o'BRIEN" matches kQuoted without regard to case, so this replaces the 450000 March row
        // instead of adding one.
        QVERIFY(writeWageRow(db, u"o'BRIEN"_s, u"2024-03"_s, 480000));
        QVERIFY(writeWageRow(db, kInjection, u"2024-03"_s, 1));
        // Two rows, January first, though March was written first; March holds the replacing
        // 480000.
        const QList<WageRow> wages = readWageRows(db, kQuoted);
        QCOMPARE(wages.size(), 2);
        QCOMPARE(wages.at(0).month, u"2024-01"_s);
        QCOMPARE(wages.at(0).fen, 400000);
        QCOMPARE(wages.at(1).month, u"2024-03"_s);
        QCOMPARE(wages.at(1).fen, 480000);
        QVERIFY(removeWageRow(db, kQuoted, u"2024-01"_s));
        QCOMPARE(readWageRows(db, kQuoted).size(), 1);
        // The injection-named row stays separate and is untouched by the removal.
        QCOMPARE(readWageRows(db, kInjection).size(), 1);

        QList<PayRuleRow> rules = readPayRuleRows(db);
        QCOMPARE(rules.size(), 8);
        // The two written rules replace the rows for statuses 5 and 3; the table keeps its eight
        // rows.
        QVERIFY(writePayRuleRows(db, {{5, 150, 2000}, {3, -50, 0}}));
        rules = readPayRuleRows(db);
        QCOMPARE(rules.size(), 8);
        for (const PayRuleRow& rule : rules) {
            if (rule.status == 5) {
                QCOMPARE(rule.dayHundredths, 150);
                QCOMPARE(rule.fixedFen, 2000);
            } else if (rule.status == 3) {
                QCOMPARE(rule.dayHundredths, -50);
            }
        }
        // 2175 is the value left by initialisation; writing 2200 must replace it.
        QCOMPARE(readPayDaysValue(db), std::optional<qint64>(2175));
        QVERIFY(writePayDaysValue(db, 2200));
        QCOMPARE(readPayDaysValue(db), std::optional<qint64>(2200));
        QCOMPARE(subject->errors(), QStringList());
    }

    void holidayTableKeepsOneRowPerDay_data() { addEngines(); }
    void holidayTableKeepsOneRowPerDay()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        QVERIFY(hasHolidayTable(db));
        QVERIFY(writeHolidayRow(db, {u"2024-10-01"_s, 1, u"国庆节"_s}));
        QVERIFY(writeHolidayRow(db, {u"2024-09-29"_s, 2, QString()}));
        // Same date as the first write, so kind and name are replaced and the table keeps two
        // rows.
        QVERIFY(writeHolidayRow(db, {u"2024-10-01"_s, 0, kInjection}));
        const QList<HolidayRow> rows = readHolidayRows(db);
        QCOMPARE(rows.size(), 2);
        // 2024-09-29 comes first although 2024-10-01 was written first.
        QCOMPARE(rows.at(0).date, u"2024-09-29"_s);
        QCOMPARE(rows.at(0).kind, 2);
        QCOMPARE(rows.at(1).kind, 0);
        QCOMPARE(rows.at(1).name, kInjection);
        QVERIFY(deleteHolidayRow(db, u"2024-09-29"_s));
        QCOMPARE(readHolidayRows(db).size(), 1);
        QCOMPARE(subject->errors(), QStringList());
    }

    void administratorHashIsReadAndReplaced_data() { addEngines(); }
    void administratorHashIsReadAndReplaced()
    {
        QFETCH(QString, engine);
        const auto subject = open(engine);
        QVERIFY(subject);
        Database& db = subject->db();
        {
            Recordset row(db);
            // The initialised table holds exactly one row, with the built-in hash.
            QVERIFY(row.openTable(schema::passset));
            QCOMPARE(row.recordCount(), 1);
            QCOMPARE(row.readText(u"mypass"_s), builtinAdminPasswordHash());
            // The dollar sign and quote must survive the round trip unchanged.
            row.writeText(u"mypass"_s, u"$new'hash"_s);
            QVERIFY(row.update());
        }
        Recordset row(db);
        QVERIFY(row.openTable(schema::passset));
        // Still one row, so update replaced the hash instead of adding a row.
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.readText(u"mypass"_s), u"$new'hash"_s);
        QCOMPARE(subject->errors(), QStringList());
    }

    // Server only: two connections to one database, where only the other connection's write may
    // raise the watcher's dataVersion.
    void serverAnnouncesOtherPcsChanges()
    {
        const QString conninfo = newServerDatabase(true);
        Database watching;
        Database other;
        QString error;
        QVERIFY2(watching.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY2(other.connectServer(conninfo, &error), qPrintable(error));
        const qint64 before = watching.engine()->dataVersion();
        QVERIFY(before >= 0);
        // The connection's own change is no news to it.
        QVERIFY(writeDayStatus(watching, u"张三"_s, u"2024-01-02"_s, u"2"_s, kTime, false));
        // Gives any notice of its own write time to arrive before checking that none counted.
        QTest::qWait(200);
        QCOMPARE(watching.engine()->dataVersion(), before);
        QVERIFY(writeDayStatus(other, u"张三"_s, u"2024-01-02"_s, u"3"_s, kTime, false));
        // QTRY_VERIFY polls until the notice arrives or the default timeout fails the test.
        QTRY_VERIFY(watching.engine()->dataVersion() > before);
        // The watcher sees the other connection's status "3" replacing its own "2".
        QCOMPARE(readStoredDay(watching, u"张三"_s, u"2024-01-02"_s)->status, u"3"_s);
    }

    void serverThatCannotServeIsRefused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        // "none" leaves the database uninitialised, "missing" points at a database never made, and
        // "newer" initialises and then raises the stored schema version so the tables look newer.
        QTest::newRow("not initialised") << u"none"_s << false << u"velmora server init"_s;
        QTest::newRow("no such database") << u"missing"_s << false << u"nosuchdb"_s;
        QTest::newRow("newer tables") << u"newer"_s << true << u"只能查看"_s;
    }
    void serverThatCannotServeIsRefused()
    {
        QFETCH(QString, setup);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        QString conninfo;
        if (setup == u"missing") {
            conninfo = m_server->conninfo(u"nosuchdb"_s);
        } else {
            conninfo = newServerDatabase(setup == u"newer");
            if (setup == u"newer") {
                QString error;
                // Rebuilds the name newServerDatabase just made, since it used the current
                // m_databases.
                const QString database = u"both%1"_s.arg(m_databases);
                QVERIFY2(m_server->runSql(database, u"UPDATE velmora_schema SET version = version + 1"_s, &error),
                         qPrintable(error));
            }
        }
        Database db;
        QStringList reported;
        db.setErrorSink([&](const QString& text) { reported << text; });
        QString error;
        QCOMPARE(db.connectServer(conninfo, &error), opens);
        QVERIFY2(error.contains(message), qPrintable(error));
        // Each outcome's message must also name the server's socket folder.
        QVERIFY2(error.contains(m_server->socketFolder()), qPrintable(error));
        QCOMPARE(db.isConnected(), opens);
        if (!opens)
            return;
        // A newer schema opens read-only: the write is refused with exactly one report to the
        // sink, and nothing is stored.
        QVERIFY(db.isReadOnly());
        QVERIFY(!writeDayStatus(db, u"张三"_s, u"2024-01-02"_s, u"2"_s, kTime, false));
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.at(0).contains(u"没有保存"_s), qPrintable(reported.at(0)));
        QVERIFY(!readStoredDay(db, u"张三"_s, u"2024-01-02"_s));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestBothEngines)
#include "tst_bothengines.moc"
