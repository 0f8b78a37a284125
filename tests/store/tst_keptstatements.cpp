/*
 * Tests that a Database keeps prepared statements across uses. statement() returns the same
 * prepared statement for the same text once it has been released with releaseStatement. Kept
 * statements run again correctly with fresh bound values, and a failed write hands its statement
 * back before the error sink runs. The page cache is also checked to have been sized. markStatus
 * and statusOf write and read one day mark through a Recordset opened on dayMarkQuery.
 */
#include "store/database.h"
#include "store/options.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "testdatabase.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Adds a row when the query finds none and otherwise rewrites the existing one, so repeated calls
// for one name and day leave a single row.
bool markStatus(Database& db, const QString& name, const QString& key, const QString& status)
{
    Recordset rs(db);
    if (!rs.open(dayMarkQuery(db, name, key)))
        return false;
    if (rs.recordCount() == 0) {
        rs.addNew();
        rs.writeText(u"myname"_s, name);
        rs.writeText(u"mydate"_s, key);
    }
    rs.writeText(u"myinfo"_s, status);
    return rs.update();
}

// Anything other than exactly one row comes back as a marker text naming the count, so a
// duplicated or missing row fails the comparison visibly.
QString statusOf(Database& db, const QString& name, const QString& key)
{
    Recordset rs(db);
    if (!rs.open(dayMarkQuery(db, name, key)) || rs.recordCount() != 1)
        return u"<%1 records>"_s.arg(rs.recordCount());
    return rs.readText(u"myinfo"_s);
}

} // namespace

// The connection keeps its statements prepared between sequences.
class TestKeptStatements : public QObject {
    Q_OBJECT
private slots:
    void aTextIsPreparedOnce()
    {
        TestDatabase t;
        const QString sql = u"SELECT myinfo FROM who WHERE myname = ?"_s;
        // A statement must be handed back with releaseStatement before its text yields it again.
        sqlite3_stmt* first = t.db.statement(sql);
        QVERIFY(first);
        t.db.releaseStatement(first);
        // Asked again after the release, the same pointer comes back, so the text is prepared only
        // once; another text gives another statement, and SQL that fails to prepare gives null.
        QCOMPARE(t.db.statement(sql), first);
        QVERIFY(t.db.statement(u"SELECT mydate FROM who WHERE myname = ?"_s) != first);
        QVERIFY(!t.db.statement(u"SELECT nothing FROM nowhere"_s));
        t.db.releaseStatement(first);
    }

    void keptStatementsRunWithEachSequencesOwnValues()
    {
        TestDatabase t;
        // The same texts run again and again with other names, days and statuses.
        for (int round = 0; round < 3; ++round) {
            for (const QString& name : {u"小张"_s, u"O'Brien"_s, u"x' or '1'='1"_s}) {
                for (int day = 1; day <= 3; ++day)
                    QVERIFY(markStatus(t.db, name, u"2012/05/0%1"_s.arg(day), QString::number(round * 3 + day)));
            }
        }
        // Each round writes round*3+day, and the last round is 2, so 6+day remains, for example 7
        // for day 1.
        for (const QString& name : {u"小张"_s, u"O'Brien"_s, u"x' or '1'='1"_s}) {
            for (int day = 1; day <= 3; ++day)
                QCOMPARE(statusOf(t.db, name, u"2012/05/0%1"_s.arg(day)), QString::number(6 + day));
        }
        QVERIFY(t.errors.isEmpty());
    }

    void aFailedWriteHandsItsStatementBackBeforeTheMessage()
    {
        TestDatabase t;
        QVERIFY(markStatus(t.db, u"小张"_s, u"2012/05/07"_s, u"1"_s));
        Recordset rs(t.db);
        QVERIFY(rs.open(dayMarkQuery(t.db, u"小张"_s, u"2012/05/07"_s)));
        // With query_only on, every write fails while reads still work, so the Recordset can be
        // filled but its update cannot succeed.
        QCOMPARE(sqlite3_exec(t.db.handle(), "PRAGMA query_only = ON", nullptr, nullptr, nullptr), SQLITE_OK);

        // A message box runs an event loop, in which another sequence may run the
        // same text: the statement must be ready for it.
        int bindInSink = -1;
        // Inside the sink, the same UPDATE text that update() used is fetched and bound; SQLITE_OK
        // shows that the statement was already handed back and ready, and -2 means none was handed
        // out.
        t.db.setErrorSink([&](const QString& message) {
            t.errors << message;
            sqlite3_stmt* same = t.db.statement(u"UPDATE who SET myinfo = ? WHERE id = ?"_s);
            bindInSink = same ? sqlite3_bind_text(same, 1, "2", 1, SQLITE_STATIC) : -2;
            if (same)
                t.db.releaseStatement(same);
        });
        rs.writeText(u"myinfo"_s, u"5"_s);
        QVERIFY(!rs.update());
        QCOMPARE(t.errors.size(), 1);
        QVERIFY(t.errors.constFirst().startsWith(u"保存失败"_s));
        QCOMPARE(bindInSink, SQLITE_OK);

        // Once writes are allowed again, a later mark succeeds, so the failed update left nothing
        // held.
        QCOMPARE(sqlite3_exec(t.db.handle(), "PRAGMA query_only = OFF", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(markStatus(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s));
        QCOMPARE(statusOf(t.db, u"小张"_s, u"2012/05/07"_s), u"3"_s);
    }

    // In SQLite a negative cache_size is a size in KiB rather than a count of pages, so the cache
    // is the same size whatever the page size.
    void pageCacheHoldsALargeFilesInnerPages()
    {
        TestDatabase t;
        sqlite3_stmt* stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(t.db.handle(), "PRAGMA cache_size", -1, &stmt, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        const qint64 cacheSize = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        QCOMPARE(cacheSize, -16 * 1024); // KiB: 16 MiB
    }
};

QTEST_MAIN(TestKeptStatements)
#include "tst_keptstatements.moc"
