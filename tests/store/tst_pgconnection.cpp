/*
 * Tests PgConnection against a PostgreSQL server that PgTestServer starts once for the whole test
 * case. It covers placeholder numbering and error texts for unreachable servers and missing
 * databases. It also covers bound values, NULL against empty text, stopped reads, affected rows
 * and rollback. Further tests handle COPY in and out, LISTEN notifications, reconnecting after a
 * dropped backend, and the text naming a refused change. freshDatabase gives each connecting test
 * its own database, so tests never see each other's rows. initTestCase must run before any test
 * that uses m_server.
 */
#include "pgtestserver.h"
#include "store/pgconnection.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestPgConnection : public QObject {
    Q_OBJECT
private:
    // Lives from initTestCase to cleanupTestCase, where reset destroys it.
    std::unique_ptr<PgTestServer> m_server;
    // Counter that gives each fresh database a distinct name: t1, t2 and so on.
    int m_databases = 0;

    // A new database of its own for one test, with a table of names.
    QString freshDatabase()
    {
        // Creation errors are only logged, so the test then fails when it opens the returned
        // conninfo.
        const QString name = u"t%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error) ||
            !m_server->runSql(name, u"CREATE TABLE people (id serial PRIMARY KEY, name text, note text)"_s, &error))
            qWarning("%s", qPrintable(error));
        return m_server->conninfo(name);
    }

    // -1 stands for no value, from a failed query or an empty result, so it never equals a real
    // count.
    qint64 count(PgConnection& connection, const QString& sql, const QVariantList& values = {})
    {
        const QVariant value = connection.queryValue(sql, values);
        return value.isValid() ? value.toLongLong() : -1;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void placeholdersAreNumberedOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << u"SELECT * FROM who WHERE a = ? AND b = ?"_s
                               << u"SELECT * FROM who WHERE a = $1 AND b = $2"_s << 2;
        QTest::newRow("quoted text") << u"SELECT '?', ? , 'it''s ?'"_s << u"SELECT '?', $1 , 'it''s ?'"_s << 1;
        QTest::newRow("quoted name") << u"SELECT \"what?\" FROM t WHERE x = ?"_s
                                     << u"SELECT \"what?\" FROM t WHERE x = $1"_s << 1;
        QTest::newRow("comments") << u"SELECT ? -- why?\n, /* or? */ ?"_s << u"SELECT $1 -- why?\n, /* or? */ $2"_s
                                  << 2;
        QTest::newRow("dollar body") << u"DO $$ BEGIN PERFORM '?'; END $$; SELECT ?"_s
                                     << u"DO $$ BEGIN PERFORM '?'; END $$; SELECT $1"_s << 1;
        QTest::newRow("tagged body") << u"SELECT $x$ ? $x$, ?"_s << u"SELECT $x$ ? $x$, $1"_s << 1;
        QTest::newRow("unclosed quote") << u"SELECT ? 'open ?"_s << u"SELECT $1 'open ?"_s << 1;
        QTest::newRow("chinese") << u"SELECT '张?' || ?"_s << u"SELECT '张?' || $1"_s << 1;
    }
    void placeholdersAreNumberedOutsideQuotes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(int, count);
        int found = -1;
        // found receives the number of placeholders that were numbered.
        QCOMPARE(QString::fromUtf8(numberedPlaceholders(sql, &found)), expected);
        QCOMPARE(found, count);
    }

    // The error must name the socket folder, port and database that were tried, plus the system's
    // reason where one is given. A password, given either as key=value or in a URI's user part,
    // must not appear. For an unparsable string, keeping the password out is the only requirement.
    void aServerThatCannotBeReachedIsNamed_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("secret");
        QTest::newRow("no such socket folder")
            << u"host=/nonexistent/velmora-sock port=5432 dbname=velmora user=postgres"_s
            << QStringList{u"/nonexistent/velmora-sock"_s, u"5432"_s, u"velmora"_s, u"No such file"_s} << QString();
        QTest::newRow("password kept out")
            << u"host=/nonexistent/velmora-sock port=6543 dbname=velmora user=postgres password=Hush-4711"_s
            << QStringList{u"/nonexistent/velmora-sock"_s, u"6543"_s} << u"Hush-4711"_s;
        QTest::newRow("password in a uri")
            << u"postgresql://clerk:Hush-4712@%2Fnonexistent%2Fvelmora-sock:6544/velmora"_s
            << QStringList{u"/nonexistent/velmora-sock"_s, u"6544"_s, u"velmora"_s} << u"Hush-4712"_s;
        QTest::newRow("unparsable") << u"host=/nonexistent password=Hush-4713 bogus"_s << QStringList{}
                                    << u"Hush-4713"_s;
    }
    void aServerThatCannotBeReachedIsNamed()
    {
        QFETCH(QString, conninfo);
        QFETCH(QStringList, named);
        QFETCH(QString, secret);
        PgConnection connection;
        QString error;
        // open fails, leaves the connection closed, and produces an error that starts with a fixed
        // lead-in text.
        QVERIFY(!connection.open(conninfo, &error));
        QVERIFY(!connection.isOpen());
        QVERIFY2(error.startsWith(u"无法连接数据库服务器"_s), qPrintable(error));
        for (const QString& part : named)
            QVERIFY2(error.contains(part), qPrintable(error));
        if (!secret.isEmpty())
            QVERIFY2(!error.contains(secret), qPrintable(error));
    }

    void aMissingDatabaseIsNamed()
    {
        PgConnection connection;
        QString error;
        QVERIFY(!connection.open(m_server->conninfo(u"no_such_db"_s), &error));
        QVERIFY2(error.contains(m_server->socketFolder()) && error.contains(u"no_such_db"_s), qPrintable(error));
    }

    // Values that would change meaning if pasted into SQL: quotes, a ? and $1 look-alike, a
    // backslash with control characters, empty text and NULL.
    void boundValuesAreNeverPartOfTheStatement_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::newRow("apostrophe") << QVariant(u"O'Brien"_s);
        QTest::newRow("injection") << QVariant(u"x' or '1'='1"_s);
        QTest::newRow("question mark") << QVariant(u"who? $1"_s);
        QTest::newRow("chinese") << QVariant(u"张三丰"_s);
        QTest::newRow("backslash and tab") << QVariant(u"a\\b\tc\n"_s);
        QTest::newRow("empty text") << QVariant(u""_s);
        QTest::newRow("null") << QVariant();
    }
    void boundValuesAreNeverPartOfTheStatement()
    {
        QFETCH(QVariant, name);
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        // The 'other' row is a decoy, and IS NOT DISTINCT FROM matches NULL to NULL, so even the
        // NULL row must match exactly one of the two rows; the note "n?" shows that a ? inside a
        // bound value is never numbered.
        QVERIFY2(
            connection.execute(u"INSERT INTO people (name, note) VALUES ('other', 'x'), (?, ?)"_s, {name, u"n?"_s}),
            qPrintable(connection.lastError()));
        // Only the row of exactly this value matches it.
        int rows = 0;
        QVariant readBack = u"unread"_s;
        QString note;
        QVERIFY(connection.query(u"SELECT name, note FROM people WHERE name IS NOT DISTINCT FROM ?"_s, {name},
                                 [&](const PgRow& row) {
                                     ++rows;
                                     readBack = row.value(0);
                                     note = row.text(1);
                                     return true;
                                 }));
        QCOMPARE(rows, 1);
        QCOMPARE(readBack.isValid(), name.isValid());
        if (name.isValid())
            QCOMPARE(readBack.toString(), name.toString());
        QCOMPARE(note, u"n?"_s);
        QCOMPARE(count(connection, u"SELECT count(*) FROM people"_s), 2);
    }

    // QVariant() binds NULL and an empty string binds empty text; the two counts and the isNull
    // reading show that they stay apart.
    void nullAndEmptyTextStayApart()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        QVERIFY(connection.execute(u"INSERT INTO people (name, note) VALUES (?, ?), (?, ?)"_s,
                                   {u"a"_s, QVariant(), u"b"_s, u""_s}));
        QCOMPARE(count(connection, u"SELECT count(*) FROM people WHERE note IS NULL"_s), 1);
        QCOMPARE(count(connection, u"SELECT count(*) FROM people WHERE note = ''"_s), 1);
        QStringList seen;
        QVERIFY(connection.query(u"SELECT name, note FROM people ORDER BY name"_s, {}, [&](const PgRow& row) {
            seen << row.text(0) + (row.isNull(1) ? u":null"_s : u":'"_s + row.text(1) + u"'"_s);
            return true;
        }));
        QCOMPARE(seen, (QStringList{u"a:null"_s, u"b:''"_s}));
    }

    // The handler returns false on the value 3 (1 and 2 pass, 3 fails number < 3), so it runs
    // three times; the query still reports success, and the next statement works, so the remaining
    // rows of the 1000 were consumed.
    void aStoppedReadDrainsTheResult()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        int rows = 0;
        QVERIFY(connection.query(u"SELECT g FROM generate_series(1, 1000) AS g"_s, {}, [&](const PgRow& row) {
            ++rows;
            return row.number(0) < 3;
        }));
        QCOMPARE(rows, 3);
        // The connection is ready for the next statement.
        QCOMPARE(count(connection, u"SELECT ?::int + 1"_s, {41}), 42);
    }

    // Five rows are inserted; deleting all but p1 reports 4, and rollback ends the transaction and
    // restores the count of 5.
    void affectedRowsAndRollback()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        qint64 affected = -1;
        QVERIFY(connection.execute(u"INSERT INTO people (name) SELECT 'p' || g FROM generate_series(1, 5) g"_s, {},
                                   &affected));
        QCOMPARE(affected, 5);
        QVERIFY(connection.begin());
        QVERIFY(connection.inTransaction());
        QVERIFY(connection.execute(u"DELETE FROM people WHERE name <> ?"_s, {u"p1"_s}, &affected));
        QCOMPARE(affected, 4);
        QVERIFY(connection.rollback());
        QVERIFY(!connection.inTransaction());
        QCOMPARE(count(connection, u"SELECT count(*) FROM people"_s), 5);
    }

    // A duplicate key fails with SQLSTATE 23505, a unique violation, and the error names the
    // server's socket folder; an INSERT with one placeholder and no values fails with an error
    // mentioning that count, 1.
    void aFailedStatementSaysWhy()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        QVERIFY(connection.execute(u"CREATE UNIQUE INDEX people_name ON people (name)"_s));
        QVERIFY(connection.execute(u"INSERT INTO people (name) VALUES (?)"_s, {u"a"_s}));
        QVERIFY(!connection.execute(u"INSERT INTO people (name) VALUES (?)"_s, {u"a"_s}));
        QCOMPARE(connection.lastSqlState(), u"23505"_s);
        QVERIFY2(connection.lastError().contains(m_server->socketFolder()), qPrintable(connection.lastError()));
        QVERIFY(!connection.execute(u"INSERT INTO people (name) VALUES (?)"_s, {}));
        QVERIFY2(connection.lastError().contains(u"1"_s), qPrintable(connection.lastError()));
    }

    // Each row is written as COPY text through appendCopyField, whose third argument marks the
    // first field, and the callback returns false once all rows are given; tabs, line breaks, a
    // backslash, a literal \N text and NULL must all read back unchanged.
    void copyCarriesEveryCharacterAndNull()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        const QList<QVariantList> rows = {
            {1, u"tab\there"_s, u"line\nbreak\r"_s},
            {2, u"back\\slash \\N"_s, QVariant()},
            {3, u""_s, u"李四"_s},
        };
        int next = 0;
        QVERIFY2(connection.copyIn(u"COPY people (id, name, note) FROM STDIN"_s,
                                   [&](QByteArray* chunk) {
                                       if (next == rows.size())
                                           return false;
                                       const QVariantList& row = rows[next++];
                                       for (int i = 0; i < row.size(); ++i)
                                           appendCopyField(*chunk, row[i], i == 0);
                                       *chunk += '\n';
                                       return true;
                                   }),
                 qPrintable(connection.lastError()));
        QList<QVariantList> read;
        QVERIFY(connection.query(u"SELECT id, name, note FROM people ORDER BY id"_s, {}, [&](const PgRow& row) {
            read.append({row.value(0), row.value(1), row.value(2)});
            return true;
        }));
        QCOMPARE(read.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(read[i][0].toLongLong(), rows[i][0].toLongLong());
            QCOMPARE(read[i][1].toString(), rows[i][1].toString());
            QCOMPARE(read[i][2].isValid(), rows[i][2].isValid());
            QCOMPARE(read[i][2].toString(), rows[i][2].toString());
        }
        // And out again, as COPY writes it.
        QByteArrayList lines;
        QVERIFY(connection.copyOut(u"COPY (SELECT id, name, note FROM people ORDER BY id) TO STDOUT"_s,
                                   [&](QByteArrayView line) {
                                       lines << line.toByteArray();
                                       return true;
                                   }));
        QCOMPARE(lines.size(), 3);
        // In COPY text a backslash is doubled and NULL is written as \N, so the literal text \N
        // comes out as \\N and stays distinct from the NULL in the last field.
        QCOMPARE(lines[1], "2\tback\\\\slash \\\\N\t\\N\n"_ba);
    }

    // The bad id fails with SQLSTATE 22P02, an invalid text representation; the single chunk is
    // given once, and afterwards a count query works and shows that no row was kept.
    void aFailedCopyLeavesTheConnectionUsable()
    {
        PgConnection connection;
        QString error;
        QVERIFY2(connection.open(freshDatabase(), &error), qPrintable(error));
        bool given = false;
        QVERIFY(!connection.copyIn(u"COPY people (id, name) FROM STDIN"_s, [&](QByteArray* chunk) {
            if (given)
                return false;
            given = true;
            *chunk = "not-a-number\tx\n";
            return true;
        }));
        QCOMPARE(connection.lastSqlState(), u"22P02"_s);
        QCOMPARE(count(connection, u"SELECT count(*) FROM people"_s), 0);
    }

    // Both notifications are sent inside one transaction and arrive only after commit; the
    // listener sees only the channel it listens on, with the payload as the second signal
    // argument.
    void listenSeesAnotherConnectionsCommit()
    {
        const QString conninfo = freshDatabase();
        PgConnection listener;
        PgConnection writer;
        QString error;
        QVERIFY2(listener.open(conninfo, &error), qPrintable(error));
        QVERIFY2(writer.open(conninfo, &error), qPrintable(error));
        QVERIFY(listener.listen(u"velmora"_s));
        QSignalSpy spy(&listener, &PgConnection::notified);
        QVERIFY(writer.begin());
        QVERIFY(writer.execute(u"SELECT pg_notify(?, ?)"_s, {u"velmora"_s, u"who"_s}));
        QVERIFY(writer.execute(u"SELECT pg_notify(?, ?)"_s, {u"elsewhere"_s, u"x"_s}));
        QVERIFY(writer.commit());
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), u"velmora"_s);
        QCOMPARE(spy.at(0).at(1).toString(), u"who"_s);
    }

    // pg_terminate_backend from a second connection ends this connection's server process; the
    // next execute must fail, mark the connection lost and emit connectionLost exactly once, and
    // write nothing.
    void aDroppedConnectionIsNoticedAndReconnects()
    {
        const QString conninfo = freshDatabase();
        PgConnection connection;
        PgConnection other;
        QString error;
        QVERIFY2(connection.open(conninfo, &error), qPrintable(error));
        QVERIFY2(other.open(conninfo, &error), qPrintable(error));
        QVERIFY(connection.listen(u"velmora"_s));
        QSignalSpy lost(&connection, &PgConnection::connectionLost);
        const QVariant pid = connection.queryValue(u"SELECT pg_backend_pid()"_s);
        QVERIFY(pid.isValid());
        QVERIFY(other.execute(u"SELECT pg_terminate_backend(?)"_s, {pid}));
        // Noticed by the socket while idle, or at the latest by the next statement.
        lost.wait(5000);
        QVERIFY(!connection.execute(u"INSERT INTO people (name) VALUES (?)"_s, {u"lost"_s}));
        QVERIFY(connection.isLost());
        QCOMPARE(lost.size(), 1);
        QVERIFY2(connection.lastError().contains(m_server->socketFolder()), qPrintable(connection.lastError()));
        QCOMPARE(count(other, u"SELECT count(*) FROM people"_s), 0);

        // reconnect must bring the connection back and listen again on the earlier channel, which
        // the notification below checks.
        QVERIFY2(connection.reconnect(&error), qPrintable(error));
        QVERIFY(!connection.isLost());
        QVERIFY(connection.execute(u"INSERT INTO people (name) VALUES (?)"_s, {u"back"_s}));
        // Listening again on the channel it listened on.
        QSignalSpy notified(&connection, &PgConnection::notified);
        QVERIFY(other.execute(u"SELECT pg_notify('velmora', 'namess')"_s));
        QVERIFY(notified.wait(10000));
        QCOMPARE(notified.at(0).at(1).toString(), u"namess"_s);
    }

    // Writes to certain tables are matched to a label naming what was refused, whatever the letter
    // case, leading spaces or quoted table names; a SELECT gives an empty text.
    void aRefusedChangeIsNamed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("what");
        QTest::newRow("legend") << u"UPDATE colorset SET biaoti = ? WHERE id = ?"_s << u"图例"_s;
        QTest::newRow("password") << u"  update passset set mypass = ?"_s << u"管理员密码"_s;
        QTest::newRow("pay") << u"INSERT INTO payrule (status) VALUES (?)"_s << u"工资"_s;
        QTest::newRow("holiday") << u"DELETE FROM holidays"_s << u"节假日"_s;
        QTest::newRow("quoted") << u"UPDATE \"payset\" SET myvalue = 1"_s << u"工资"_s;
        QTest::newRow("a read") << u"SELECT * FROM colorset"_s << QString();
    }
    void aRefusedChangeIsNamed()
    {
        QFETCH(QString, sql);
        QFETCH(QString, what);
        const QString text = refusedChangeText(sql);
        if (what.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else
            QVERIFY2(text.contains(what), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestPgConnection)
#include "tst_pgconnection.moc"
