#include "damagedfiles.h"
#include "pgtestserver.h"
#include "store/pgconnection.h"
#include "testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program, without a display, as a script would run it.
ProgramRun runProgram(const QStringList& arguments)
{
    QTemporaryDir runtime;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(VELMORA_PROGRAM), arguments);
    ProgramRun run;
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit) {
        run.err = u"the program did not finish: "_s + program.errorString();
        return run;
    }
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// Every table a file of the current version holds.
const QStringList kFileTables = {u"colorset"_s, u"namess"_s,         u"otherss"_s,         u"passset"_s,
                                 u"who"_s,      u"who_superseded"_s, u"paywage"_s,         u"payrule"_s,
                                 u"payset"_s,   u"holidays"_s,       u"holiday_imports"_s, u"holiday_import_days"_s,
                                 u"payrest"_s};

// A table's rows as sorted lines, each value with its storage class, so that
// NULL, an empty text and a number stay apart.
QStringList fileRows(const QString& path, const QString& table)
{
    Database db;
    QString error;
    if (!db.connectReadOnly(path, kTestDatabaseKey, &error))
        return {u"cannot open: "_s + error};
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db.handle(), u"SELECT * FROM %1"_s.arg(table).toUtf8().constData(), -1, &query, nullptr) !=
        SQLITE_OK)
        return {u"cannot read: "_s + table};
    QStringList rows;
    while (sqlite3_step(query) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(query); ++i) {
            const int type = sqlite3_column_type(query, i);
            values << (type == SQLITE_NULL ? u"NULL"_s
                                           : u"%1:%2"_s.arg(type).arg(QString::fromUtf8(
                                                 reinterpret_cast<const char*>(sqlite3_column_text(query, i)))));
        }
        rows << values.join(u"|"_s);
    }
    sqlite3_finalize(query);
    rows.sort();
    return rows;
}

qint64 fileSequence(const QString& path, const QString& table)
{
    Database db;
    QString error;
    if (!db.connectReadOnly(path, kTestDatabaseKey, &error))
        return -1;
    return countRows(db, u"SELECT seq FROM sqlite_sequence WHERE name = '%1'"_s.arg(table).toUtf8().constData());
}

// A file with what makes a copy go wrong: quotes, tabs, line breaks,
// backslashes, NULL beside an empty text, Chinese, changed settings, every
// table filled, and numbers handed out past the last row.
bool fillTrickyFile(TestDatabase& test)
{
    const char* statements[] = {
        "INSERT INTO namess (namelists) VALUES ('O''Brien'), ('x'' or ''1''=''1'), ('XIAO'), ('张' || char(9) || "
        "'三'), "
        "(NULL), ('')",
        "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES "
        "('O''Brien', '2024-02-29', '1', 'line one' || char(10) || 'line two', '2024-02-29 00:00:00'),"
        "('x'' or ''1''=''1', '2024-03-01', '3', NULL, '2024-03-01 00:00:00'),"
        "('XIAO', '2024-03-01', '2', '', '2024-03-01 00:00:00'),"
        "('张' || char(9) || '三', '2024-03-02', '8', 'back\\slash \\N tab' || char(9) || 'end' || char(13), NULL),"
        "('小张', '2024-03-03', '5', '代班 ✓ 😀', '2024-03-03 08:30:00'),"
        "('gone', '2024-03-04', '1', NULL, NULL)",
        "DELETE FROM who WHERE myname = 'gone'",
        "INSERT INTO who_superseded (id, myname, mydate, myinfo, beizhu, mytime) VALUES "
        "(3, 'XIAO', '2024-03-01', '1', NULL, '2024-02-28 00:00:00')",
        "UPDATE colorset SET biaoti = '上班 ''早''', colors = 16777215 WHERE id = 1",
        "UPDATE otherss SET jieshao = '欢迎' || char(13) || char(10) || '第二行', set2 = 0",
        "UPDATE payrule SET dayshundredths = -50, fixedfen = 12345 WHERE status = 3",
        "UPDATE payset SET myvalue = NULL WHERE mykey = 'paydays'",
        "INSERT INTO payset (mykey, myvalue) VALUES ('其它', 7)",
        "INSERT INTO paywage (myname, mymonth, wagefen) VALUES ('XIAO', '2024-03', 650000), ('小张', '2024-03', 0)",
        "INSERT INTO payrest (myname, mymonth, restdays, reststatus) VALUES ('小张', '2024-01', 4, 2)",
        "INSERT INTO holidays (mydate, kind, name) VALUES ('2024-10-01', 1, '国庆节'), ('2024-09-29', 2, NULL)",
        "INSERT INTO holiday_imports (source, imported_at) VALUES ('cn.ics', '2024-01-01 10:00:00')",
        "INSERT INTO holiday_import_days (mydate, import_id) VALUES ('2024-10-01', 1)",
    };
    for (const char* statement : statements) {
        if (!test.exec(statement))
            return false;
    }
    return true;
}

} // namespace

class TestServerCommands : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;
    int m_roles = 0;

    QString freshDatabase()
    {
        const QString name = u"velmora%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return name;
    }

    // A new database with the Velmora tables, made by the program itself.
    QString initialisedDatabase()
    {
        const QString name = freshDatabase();
        const ProgramRun run = runProgram({u"server"_s, u"init"_s, u"--server"_s, m_server->conninfo(name)});
        if (run.exitCode != 0)
            qWarning("server init failed: %s", qPrintable(run.err));
        return name;
    }

    // A login role of a person, member of `group`.
    QString loginRole(const QString& group)
    {
        const QString name = u"person%1"_s.arg(++m_roles);
        QString error;
        if (!m_server->createLoginRole(name, {group}, &error))
            qWarning("%s", qPrintable(error));
        return name;
    }

    static qint64 count(PgConnection& connection, const QString& sql)
    {
        const QVariant value = connection.queryValue(sql);
        return value.isValid() ? value.toLongLong() : -1;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void initMakesTheTablesOnceAndRefusesASecondTime()
    {
        const QString database = freshDatabase();
        const QString conninfo = m_server->conninfo(database);
        const ProgramRun first = runProgram({u"server"_s, u"init"_s, u"--server"_s, conninfo});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(database), qPrintable(first.out));

        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(conninfo, &error), qPrintable(error));
        // The built-in rows a new file gets.
        QCOMPARE(count(connection, u"SELECT count(*) FROM colorset"_s), 8);
        QCOMPARE(connection.queryValue(u"SELECT biaoti FROM colorset WHERE id = 1"_s).toString(), u"正常上班"_s);
        QCOMPARE(count(connection, u"SELECT count(*) FROM namess"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM otherss"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM passset WHERE mypass <> ''"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM payrule"_s), 8);
        QCOMPARE(count(connection, u"SELECT myvalue FROM payset WHERE mykey = 'paydays'"_s), 2175);
        QCOMPARE(count(connection, u"SELECT version FROM velmora_schema"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM pg_roles WHERE rolname IN "
                                   u"('velmora_admin', 'velmora_clerk') AND NOT rolcanlogin"_s),
                 2);
        QVERIFY(connection.execute(u"UPDATE colorset SET biaoti = ? WHERE id = 1"_s, {u"上班"_s}));

        const ProgramRun second = runProgram({u"server"_s, u"init"_s, u"--server"_s, conninfo});
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(u"已经有"_s) && second.err.contains(database), qPrintable(second.err));
        QCOMPARE(second.err.count(u'\n'), 1);
        QCOMPARE(connection.queryValue(u"SELECT biaoti FROM colorset WHERE id = 1"_s).toString(), u"上班"_s);
        QCOMPARE(count(connection, u"SELECT count(*) FROM colorset"_s), 8);
    }

    void initRefusesADatabaseWithATableOfOurs()
    {
        const QString database = freshDatabase();
        QString error;
        QVERIFY2(m_server->runSql(database, u"CREATE TABLE who (id int); INSERT INTO who VALUES (7)"_s, &error),
                 qPrintable(error));
        const ProgramRun run = runProgram({u"server"_s, u"init"_s, u"--server"_s, m_server->conninfo(database)});
        QCOMPARE(run.exitCode, 1);
        PgConnection connection;
        QVERIFY2(connection.open(m_server->conninfo(database), &error), qPrintable(error));
        QCOMPARE(count(connection, u"SELECT count(*) FROM who WHERE id = 7"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM pg_tables WHERE tablename = 'colorset'"_s), 0);
    }

    void usageAndUnreachableServers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("no server") << QStringList{u"server"_s, u"init"_s} << 2 << QStringList{u"--server"_s};
        QTest::newRow("no action") << QStringList{u"server"_s, u"--server"_s, u"dbname=x"_s} << 2
                                   << QStringList{u"init"_s};
        QTest::newRow("unknown action") << QStringList{u"server"_s, u"drop"_s, u"--server"_s, u"dbname=x"_s} << 2
                                        << QStringList{u"init"_s};
        QTest::newRow("no such socket")
            << QStringList{u"server"_s, u"init"_s, u"--server"_s,
                           u"host=/nonexistent/pg port=5999 dbname=agency password=Hush-99"_s}
            << 1 << QStringList{u"/nonexistent/pg"_s, u"5999"_s, u"agency"_s};
        QTest::newRow("not a conninfo") << QStringList{u"server"_s, u"init"_s, u"--server"_s,
                                                       u"nonsense password=Hush-99"_s}
                                        << 1 << QStringList{u"无法连接"_s};
    }
    void usageAndUnreachableServers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, named);
        const ProgramRun run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        for (const QString& part : named)
            QVERIFY2(run.err.contains(part), qPrintable(run.err));
        QVERIFY2(!run.err.contains(u"Hush-99"_s), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
    }

    // Names compare as the file compares them: ASCII letters without regard to
    // case, every other character as it is.
    void oneRecordPerPersonAndDay_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("sameRecord");
        QTest::newRow("ascii case") << u"XIAO"_s << u"xiao"_s << true;
        QTest::newRow("same") << u"小张"_s << u"小张"_s << true;
        QTest::newRow("mixed") << u"Anna Li"_s << u"aNNA lI"_s << true;
        QTest::newRow("accented letters stay apart") << u"É"_s << u"é"_s << false;
        QTest::newRow("different") << u"小张"_s << u"小王"_s << false;
    }
    void oneRecordPerPersonAndDay()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, sameRecord);
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(m_server->conninfo(initialisedDatabase()), &error), qPrintable(error));
        const QString insert = u"INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, ?)"_s;
        QVERIFY(connection.execute(insert, {first, u"2024-03-05"_s, u"1"_s}));
        QCOMPARE(connection.execute(insert, {second, u"2024-03-05"_s, u"2"_s}), !sameRecord);
        if (sameRecord)
            QCOMPARE(connection.lastSqlState(), u"23505"_s);
        // Another day is always another record.
        QVERIFY(connection.execute(insert, {second, u"2024-03-06"_s, u"2"_s}));
        // The same wage month and holiday day are refused alike.
        const QString wage = u"INSERT INTO paywage (myname, mymonth, wagefen) VALUES (?, '2024-03', 1)"_s;
        QVERIFY(connection.execute(wage, {first}));
        QCOMPARE(connection.execute(wage, {second}), !sameRecord);
        QVERIFY(connection.execute(u"INSERT INTO holidays (mydate) VALUES ('2024-10-01')"_s));
        QVERIFY(!connection.execute(u"INSERT INTO holidays (mydate, kind) VALUES ('2024-10-01', 2)"_s));
    }

    void aClerkMarksButOnlyAnAdministratorChangesTheRest_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("mark") << u"INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES ('小张', '2024-01-02', "
                                 u"'3', 'note')"_s
                              << QString();
        QTest::newRow("roster") << u"INSERT INTO namess (namelists) VALUES ('O''Brien')"_s << QString();
        QTest::newRow("rename") << u"UPDATE namess SET namelists = 'x' WHERE id = 1"_s << QString();
        QTest::newRow("legend") << u"UPDATE colorset SET biaoti = 'x' WHERE id = 1"_s << u"只有管理员可以修改图例"_s;
        QTest::newRow("password") << u"UPDATE passset SET mypass = ''"_s << u"只有管理员可以修改管理员密码"_s;
        QTest::newRow("pay rule") << u"UPDATE payrule SET fixedfen = 5 WHERE status = 1"_s
                                  << u"只有管理员可以修改工资规则"_s;
        QTest::newRow("wage") << u"INSERT INTO paywage (myname, mymonth, wagefen) VALUES ('a', '2024-01', 1)"_s
                              << u"只有管理员可以修改工资规则"_s;
        QTest::newRow("holiday") << u"INSERT INTO holidays (mydate) VALUES ('2024-10-01')"_s
                                 << u"只有管理员可以修改节假日"_s;
    }
    void aClerkMarksButOnlyAnAdministratorChangesTheRest()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        const QString database = initialisedDatabase();
        PgConnection clerk;
        PgConnection admin;
        QString error;
        QVERIFY2(clerk.open(m_server->conninfo(database, loginRole(u"velmora_clerk"_s)), &error), qPrintable(error));
        QVERIFY2(admin.open(m_server->conninfo(database, loginRole(u"velmora_admin"_s)), &error), qPrintable(error));
        // Both read everything.
        QCOMPARE(count(clerk, u"SELECT count(*) FROM colorset"_s), 8);
        QCOMPARE(count(clerk, u"SELECT count(*) FROM payrule"_s), 8);
        const bool clerkMay = refusal.isEmpty();
        QCOMPARE(clerk.execute(sql), clerkMay);
        if (!clerkMay) {
            QCOMPARE(clerk.lastSqlState(), u"42501"_s);
            QVERIFY2(clerk.lastError().startsWith(refusal), qPrintable(clerk.lastError()));
            QVERIFY2(!clerk.lastError().contains(u"permission"_s), qPrintable(clerk.lastError()));
        }
        // The administrator's role may do it (again).
        QVERIFY2(admin.execute(u"DELETE FROM who; DELETE FROM paywage; DELETE FROM holidays"_s),
                 qPrintable(admin.lastError()));
        QVERIFY2(admin.execute(sql), qPrintable(admin.lastError()));
    }

    void everyCommitAnnouncesTheTablesItChanged()
    {
        const QString database = initialisedDatabase();
        PgConnection listener;
        PgConnection clerk;
        QString error;
        QVERIFY2(listener.open(m_server->conninfo(database), &error), qPrintable(error));
        QVERIFY2(clerk.open(m_server->conninfo(database, loginRole(u"velmora_clerk"_s)), &error), qPrintable(error));
        QVERIFY(listener.listen(u"velmora"_s));
        QSignalSpy spy(&listener, &PgConnection::notified);
        QVERIFY(clerk.begin());
        for (int day = 1; day <= 3; ++day)
            QVERIFY(clerk.execute(u"INSERT INTO who (myname, mydate, myinfo) VALUES ('小张', ?, '1')"_s,
                                  {u"2024-05-0%1"_s.arg(day)}));
        QVERIFY(clerk.execute(u"UPDATE namess SET namelists = namelists WHERE id = 1"_s));
        QVERIFY(clerk.commit());
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        QStringList tables;
        for (const QList<QVariant>& signal : spy) {
            QCOMPARE(signal.at(0).toString(), u"velmora"_s);
            tables << signal.at(1).toString();
        }
        tables.sort();
        QCOMPARE(tables, (QStringList{u"namess"_s, u"who"_s}));
    }

    void aFileMovesToTheServerAndBackWhole()
    {
        TestDatabase test;
        QVERIFY(fillTrickyFile(test));
        const QString source = test.folders.databasePath();
        test.db.close();
        const QByteArray before = fileBytes(source);
        QVERIFY(!before.isEmpty());
        const QString database = initialisedDatabase();
        const QString conninfo = m_server->conninfo(database);
        // An administrator's role moves the file up; a clerk's may read it all back.
        const QString admin = m_server->conninfo(database, loginRole(u"velmora_admin"_s));
        const QString clerk = m_server->conninfo(database, loginRole(u"velmora_clerk"_s));

        const ProgramRun up = runProgram({u"migrate"_s, u"--to-server"_s, admin, u"--database"_s, source});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        for (const QString& table : kFileTables)
            QVERIFY2(up.out.contains(table + u'\t'), qPrintable(up.out));
        QCOMPARE(fileBytes(source), before);

        PgConnection server;
        QString error;
        QVERIFY2(server.open(conninfo, &error), qPrintable(error));
        QCOMPARE(count(server, u"SELECT count(*) FROM who"_s), 5);
        QCOMPARE(count(server, u"SELECT count(*) FROM who WHERE beizhu IS NULL"_s), 1);
        QCOMPARE(count(server, u"SELECT count(*) FROM who WHERE beizhu = ''"_s), 1);
        QCOMPARE(server.queryValue(u"SELECT myname FROM who WHERE mydate = '2024-03-02'"_s).toString(), u"张\t三"_s);
        // The next record is numbered past the deleted one, as in the file.
        const qint64 used = fileSequence(source, u"who"_s);
        QCOMPARE(used, 6);
        QCOMPARE(server.queryValue(u"SELECT nextval('who_id_seq')"_s).toLongLong(), used + 1);
        QVERIFY(server.execute(u"SELECT setval('who_id_seq', ?)"_s, {used}));

        const QString folder = test.folders.root() + u"copy"_s;
        const QString copy = folder + u"/Velmora.dat"_s;
        QVERIFY(QDir().mkpath(folder));
        const ProgramRun down = runProgram({u"migrate"_s, u"--to-file"_s, copy, u"--server"_s, clerk});
        QVERIFY2(down.exitCode == 0, qPrintable(down.err));
        // Nothing but the new file is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Velmora.dat"_s});
        // Both tallies name the same rows and checksums.
        QCOMPARE(down.out.section(u'\n', 0, int(kFileTables.size()) - 1),
                 up.out.section(u'\n', 0, int(kFileTables.size()) - 1));
        for (const QString& table : kFileTables)
            QCOMPARE(fileRows(copy, table), fileRows(source, table));
        QCOMPARE(fileSequence(copy, u"who"_s), used);

        // The file is refused a second time and left as it is.
        const QByteArray written = fileBytes(copy);
        const ProgramRun again = runProgram({u"migrate"_s, u"--to-file"_s, copy, u"--server"_s, conninfo});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(u"已经存在"_s), qPrintable(again.err));
        QCOMPARE(fileBytes(copy), written);
    }

    void aServerThatIsNotEmptyIsRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a record") << u"INSERT INTO who (myname, mydate, myinfo) VALUES ('李四', '2024-01-01', '1')"_s
                                  << false << u"不是空的"_s;
        QTest::newRow("a second name") << u"INSERT INTO namess (namelists) VALUES ('李四')"_s << false << u"不是空的"_s;
        QTest::newRow("a holiday") << u"INSERT INTO holidays (mydate) VALUES ('2024-01-01')"_s << false
                                   << u"不是空的"_s;
        QTest::newRow("not initialised") << QString() << false << u"还没有初始化"_s;
        // Something on the server changes rows as they arrive: the check before
        // the commit finds the difference.
        QTest::newRow("rows changed on arrival")
            << u"CREATE FUNCTION shout() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               u"NEW.beizhu := upper(NEW.beizhu); RETURN NEW; END $$; "
               u"CREATE TRIGGER shout BEFORE INSERT ON who FOR EACH ROW EXECUTE FUNCTION shout()"_s
            << false << u"核对不符"_s;
        QTest::newRow("a file of an earlier version") << u"SELECT 1"_s << true << u"旧版本"_s;
    }
    void aServerThatIsNotEmptyIsRefusedUnchanged()
    {
        QFETCH(QString, prepare);
        QFETCH(bool, oldFile);
        QFETCH(QString, refusal);
        TestDatabase test;
        QVERIFY(fillTrickyFile(test));
        if (oldFile)
            QVERIFY(test.exec("PRAGMA user_version = 3"));
        const QString source = test.folders.databasePath();
        test.db.close();
        const QByteArray before = fileBytes(source);
        const QString database = prepare.isEmpty() ? freshDatabase() : initialisedDatabase();
        PgConnection server;
        QString error;
        QVERIFY2(server.open(m_server->conninfo(database), &error), qPrintable(error));
        if (!prepare.isEmpty())
            QVERIFY2(server.execute(prepare), qPrintable(server.lastError()));
        // Every table's rows and every sequence's place.
        const auto snapshot = [&] {
            QStringList tables;
            server.query(u"SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace "
                         u"AND relkind IN ('r', 'S') ORDER BY 1"_s,
                         {}, [&](const PgRow& row) {
                             tables << row.text(0);
                             return true;
                         });
            QStringList state;
            for (const QString& table : tables)
                state << table + u":"_s +
                             server
                                 .queryValue(
                                     u"SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM %1 t"_s.arg(table))
                                 .toString();
            return state;
        };
        const QStringList serverBefore = snapshot();
        QVERIFY(serverBefore.size() >= (prepare.isEmpty() ? 0 : 13));

        const ProgramRun run =
            runProgram({u"migrate"_s, u"--to-server"_s, m_server->conninfo(database), u"--database"_s, source});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(refusal) && run.err.contains(oldFile ? source : database), qPrintable(run.err));
        QCOMPARE(snapshot(), serverBefore);
        QCOMPARE(fileBytes(source), before);
    }

    void migrateUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing") << QStringList{u"migrate"_s} << 2;
        QTest::newRow("both ways") << QStringList{u"migrate"_s, u"--to-server"_s, u"dbname=x"_s, u"--to-file"_s,
                                                  u"/tmp/velmora-never-made.dat"_s}
                                   << 2;
        QTest::newRow("to file without server")
            << QStringList{u"migrate"_s, u"--to-file"_s, u"/tmp/velmora-never-made.dat"_s} << 2;
        QTest::newRow("a stray argument") << QStringList{u"migrate"_s, u"--to-server"_s, u"dbname=x"_s, u"more"_s} << 2;
        QTest::newRow("to file unreachable")
            << QStringList{u"migrate"_s, u"--to-file"_s, u"/tmp/velmora-never-made.dat"_s, u"--server"_s,
                           u"host=/nonexistent/pg dbname=x"_s}
            << 1;
    }
    void migrateUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const ProgramRun run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY(!QFileInfo::exists(u"/tmp/velmora-never-made.dat"_s));
    }
};

QTEST_GUILESS_MAIN(TestServerCommands)
#include "tst_servercommands.moc"
