/*
 * Checks that a Recordset update sends only the columns whose values differ from what was read.
 * Temporary SQLite triggers log each column an UPDATE names. Several writes are each traced to the
 * columns written and the values left in the file: day marks made through markDay, colorset values
 * written back unchanged, an empty text, a number stored where text is kept, and a change made in
 * between by a second connection.
 */
#include "base/dialogs.h"
#include "calendar/attendance.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// A TestDatabase that also logs, in a temporary table, every column named by an UPDATE on who.
// takeWritten reads that log and clears it between steps.
struct OpenDatabase : TestDatabase {
    OpenDatabase()
    {
        // Which columns each UPDATE names, whatever their values.
        bool ready = exec("CREATE TEMP TABLE written (col TEXT)");
        for (const char* column : {"myname", "mydate", "myinfo", "beizhu", "mytime"}) {
            // An AFTER UPDATE OF trigger fires whenever the column is listed in the UPDATE, even
            // when its value is unchanged, so a column rewritten with its old value still shows
            // up.
            ready = ready && exec(QByteArray("CREATE TEMP TRIGGER written_") + column + " AFTER UPDATE OF " + column +
                                  " ON who BEGIN INSERT INTO written VALUES ('" + column + "'); END");
        }
        if (!ready)
            qFatal("cannot watch the written columns");
    }
    QStringList takeWritten()
    {
        QStringList columns;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT col FROM written ORDER BY col", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        // Clearing keeps each check to its own step's writes, and a failed clear returns a marker
        // so the following comparison cannot pass.
        if (!exec("DELETE FROM written"))
            return {u"<not cleared>"_s};
        return columns;
    }
    QString raw(const QByteArray& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        // Returned when the query yields no row.
        QString value = u"<none>"_s;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    }
};

} // namespace

// An update writes the values that change and leaves the others alone.
class TestRecordsetWrites : public QObject {
    Q_OBJECT
private slots:
    void markingARecordedDayWritesOnlyItsStatus()
    {
        OpenDatabase t;
        Legend legend;
        markDay(t.db, u"小张"_s, u"2012/05/07"_s, legend.entry(1).colour, legend); // adds the record
        // The first mark inserts the record, which fires none of the UPDATE triggers.
        QVERIFY(t.takeWritten().isEmpty());
        markDay(t.db, u"小张"_s, u"2012/05/07"_s, legend.entry(3).colour, legend);
        QCOMPARE(t.takeWritten(), QStringList{u"myinfo"_s});
        QCOMPARE(t.raw("SELECT myname||mydate||myinfo||mytime FROM who"), u"小张2012/05/0732012-05-07 00:00:00"_s);
        QVERIFY(t.errors.isEmpty());
    }

    void aNameOfOtherCaseIsStillWritten()
    {
        OpenDatabase t;
        Legend legend;
        markDay(t.db, u"anna"_s, u"2012/05/07"_s, legend.entry(1).colour, legend);
        t.takeWritten();
        // The look-up finds the record whatever the case; the name is written as given.
        markDay(t.db, u"Anna"_s, u"2012/05/07"_s, legend.entry(1).colour, legend);
        // The status is the same colour, so only the name differs, and only in case; it alone is
        // written.
        QCOMPARE(t.takeWritten(), QStringList{u"myname"_s});
        QCOMPARE(t.raw("SELECT myname FROM who"), u"Anna"_s);
    }

    void writingWhatTheRowHoldsWritesNothing()
    {
        OpenDatabase t;
        const int changesBefore = sqlite3_total_changes(t.db.handle());
        Recordset rs(t.db);
        QVERIFY(rs.openTable(schema::colorset));
        rs.writeNumber(u"colors"_s, rs.readNumber(u"colors"_s));
        rs.writeText(u"biaoti"_s, rs.readText(u"biaoti"_s));
        QVERIFY(rs.update());
        // total_changes counts rows changed on this connection. Writing back the read values must
        // send no UPDATE at all, while the one real change adds exactly one.
        QCOMPARE(sqlite3_total_changes(t.db.handle()), changesBefore);
        rs.writeText(u"biaoti"_s, u"上班"_s);
        QVERIFY(rs.update());
        QCOMPARE(sqlite3_total_changes(t.db.handle()), changesBefore + 1);
        QCOMPARE(t.raw("SELECT biaoti FROM colorset ORDER BY id LIMIT 1"), u"上班"_s);
    }

    void anEmptyTextStillBecomesNull()
    {
        OpenDatabase t;
        QVERIFY(t.exec("INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES ('小张', '2012/05/07', '1', '')"));
        Recordset rs(t.db);
        QVERIFY(rs.open(dayNoteQuery(t.db, u"小张"_s, u"2012/05/07"_s)));
        rs.writeText(u"beizhu"_s, QString());
        QVERIFY(rs.update());
        // The blank text read from the row and the null QString written differ, so the update
        // stores NULL rather than leaving ''.
        QCOMPARE(t.raw("SELECT typeof(beizhu) FROM who"), u"null"_s);
        // A number stored where the program keeps text is written as text.
        QVERIFY(t.exec("UPDATE who SET myinfo = 4"));
        QVERIFY(rs.open(dayNoteQuery(t.db, u"小张"_s, u"2012/05/07"_s)));
        rs.writeText(u"myinfo"_s, u"4"_s);
        // The stored integer 4 reads as "4", yet writing the text "4" still updates the column,
        // and typeof shows it is stored as text afterwards.
        QVERIFY(rs.update());
        QCOMPARE(t.raw("SELECT typeof(myinfo) FROM who"), u"text"_s);
    }

    void anotherCopysChangeToAColumnNotChangedHereStays()
    {
        OpenDatabase t;
        QVERIFY(
            t.exec("INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES ('小张', '2012/05/07', '1', '旧备注')"));
        Recordset rs(t.db);
        QVERIFY(rs.open(dayNoteQuery(t.db, u"小张"_s, u"2012/05/07"_s)));
        // The other copy changes the note after this result was read.
        Database other;
        QString error;
        QVERIFY(other.connect(t.folders.databasePath(), kTestDatabaseKey, &error));
        QCOMPARE(sqlite3_exec(other.handle(), "UPDATE who SET beizhu = '新备注'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // This writes 旧备注, the value this Recordset read, so beizhu counts as unchanged and is
        // left out of the UPDATE. Only myinfo is sent, and the other copy's 新备注 survives.
        rs.writeText(u"beizhu"_s, rs.readText(u"beizhu"_s)); // unchanged here
        rs.writeText(u"myinfo"_s, u"2"_s);
        QVERIFY(rs.update());
        QCOMPARE(t.raw("SELECT myinfo||beizhu FROM who"), u"2新备注"_s);
    }
};

QTEST_MAIN(TestRecordsetWrites)
#include "tst_recordsetwrites.moc"
