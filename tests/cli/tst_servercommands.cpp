#include "pgtestserver.h"
#include "store/pgconnection.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
        QTest::newRow("not a conninfo")
            << QStringList{u"server"_s, u"init"_s, u"--server"_s, u"nonsense password=Hush-99"_s} << 1
            << QStringList{u"无法连接"_s};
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
        QTest::newRow("legend") << u"UPDATE colorset SET biaoti = 'x' WHERE id = 1"_s
                                << u"只有管理员可以修改图例"_s;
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
};

QTEST_GUILESS_MAIN(TestServerCommands)
#include "tst_servercommands.moc"
