/*
 * Checks readTexts against Recordset.readText on the same rows. readTexts runs a Statement and
 * passes each row's texts to a callback, in the order of the given columns. The cases cover
 * numbers, NULL and blank texts, and an unknown column. They also cover a failing statement, which
 * reports one error and leaves the connection usable, and a closed database, which returns false
 * and reports nothing.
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

// What a Recordset reads from the same statement, row by row.
QList<QStringList> throughRecordset(Database& db, const Statement& statement, const QStringList& columns)
{
    QList<QStringList> rows;
    Recordset rs(db);
    rs.open(statement);
    // Rows are taken in the result's order, and moveNext steps on only after the current row's
    // texts are read.
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext()) {
        QStringList row;
        for (const QString& column : columns)
            row << rs.readText(column);
        rows << row;
    }
    return rows;
}

QList<QStringList> throughReadTexts(Database& db, const Statement& statement, const QStringList& columns)
{
    QList<QStringList> rows;
    readTexts(db, statement, columns, [&rows](const QStringList& texts) { rows << texts; });
    return rows;
}

} // namespace

class TestReadTexts : public QObject {
    Q_OBJECT
private slots:
    void readsAsReadTextReads()
    {
        TestDatabase t;
        // Values as other programs may have stored them: numbers, NULL, blanks.
        QVERIFY(t.exec("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES "
                       "('小张', '2012/05/07', '3', '第一行\r\n第二行', '2012-05-07 00:00:00'),"
                       "('小张', '2012/05/06', 4, NULL, NULL),"
                       "('小张', '2012/05/05', 2.5, '', '2012-05-05 00:00:00'),"
                       "('小张', '2012/05/04', 2.0, 7, '2012-05-04 00:00:00'),"
                       "('小李', '2012/05/07', '1', 'x', '2012-05-07 00:00:00')"));
        const QStringList columns = {u"MyDate"_s, u"myinfo"_s, u"beizhu"_s, u"nosuchcolumn"_s};
        const Statement query = allRecordsQuery(t.db, u"小张"_s);
        // Only the four rows of 小张 are read, not the 小李 row, and the query's order puts 2012/05/07
        // first and 2012/05/06 second.
        const QList<QStringList> read = throughReadTexts(t.db, query, columns);
        QCOMPARE(read.size(), 4);
        // The 2.5, 2.0 and 7 rows are checked only here: whatever text readText makes of a stored
        // real or integer, readTexts must make the same.
        QCOMPARE(read, throughRecordset(t.db, query, columns));
        QCOMPARE(read.first(), (QStringList{u"2012/05/07"_s, u"3"_s, u"第一行\r\n第二行"_s, QString()}));
        // The integer 4 reads as "4", while the NULL note and the unknown column both read as a
        // null QString.
        QCOMPARE(read.at(1), (QStringList{u"2012/05/06"_s, u"4"_s, QString(), QString()}));
        QVERIFY(t.errors.isEmpty());
    }

    void aFailedStatementIsReported()
    {
        TestDatabase t;
        int rows = 0;
        QVERIFY(!readTexts(t.db, {schema::who, u"SELECT * FROM nowhere"_s, {}}, {u"mydate"_s},
                           [&rows](const QStringList&) { ++rows; }));
        QCOMPARE(rows, 0);
        QCOMPARE(t.errors.size(), 1);
        // The connection stays usable.
        QVERIFY(readTexts(t.db, allRecordsQuery(t.db, u"小张"_s), {u"mydate"_s}, [&rows](const QStringList&) { ++rows; }));
        // The count is still one, so the successful read after the failure adds no error.
        QCOMPARE(t.errors.size(), 1);
    }

    void closedDatabaseReadsNothingSilently()
    {
        Database db;
        QStringList errors;
        db.setErrorSink([&errors](const QString& e) { errors << e; });
        int rows = 0;
        // This Database was never connected, so the read fails without calling the callback or the
        // error sink.
        QVERIFY(!readTexts(db, allRecordsQuery(db, u"小张"_s), {u"mydate"_s}, [&rows](const QStringList&) { ++rows; }));
        QCOMPARE(rows, 0);
        QVERIFY(errors.isEmpty());
    }
};

QTEST_MAIN(TestReadTexts)
#include "tst_readtexts.moc"
