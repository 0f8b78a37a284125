// Names and notes that look like SQL, HTML or script, very long texts,
// characters outside GBK and control characters: each is stored and read back
// exactly, is shown escaped in the report, and touches nobody else's rows.
#include "calendar/attendance.h"
#include "legend/legend.h"
#include "report/reportbuilder.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "testdatabase.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "store/textencoding.h"
#include "testfolders.h"

#include <QFile>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const QString kNeighbour = u"小张"_s;

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void textsAreKeptExactlyAndShownEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << u"O'Brien"_s;
        QTest::newRow("double quotes") << u"\"小\" 李"_s;
        QTest::newRow("sql or") << u"x' or '1'='1"_s;
        QTest::newRow("sql drop") << u"'; drop table who; --"_s;
        QTest::newRow("html") << u"<img src=x onerror=alert(1)></table>"_s;
        QTest::newRow("script") << u"<script>document.write('x')</script>&amp;"_s;
        QTest::newRow("1000 characters") << QString(1000, u'镕');
        QTest::newRow("outside gbk") << u"王喆 😀 ñ €"_s;
        QTest::newRow("control characters") << u"a\tb\u0001c\u001bd"_s;
        QTest::newRow("lone cr") << u"上\r下"_s;
        QTest::newRow("lone lf") << u"左\n右"_s;
        QTest::newRow("nul") << QString::fromUtf16(u"前\u0000后", 3);
        QTest::newRow("placeholder") << u"{/姓名}{/替换2}"_s;
    }
    void textsAreKeptExactlyAndShownEscaped()
    {
        QFETCH(QString, text);
        TestFolders folders;
        Database db;
        QStringList errors;
        db.setErrorSink([&](const QString& e) { errors << e; });
        QString error;
        QVERIFY(
            Database::createIfMissing(folders.databasePath(), kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        QVERIFY(db.connect(folders.databasePath(), kTestDatabaseKey, &error));
        const QStringList tablesOfANewFile = userTables(db);
        QVERIFY(tablesOfANewFile.contains(u"who"_s));
        Legend legend;
        applyLegendRows(db, legend);

        // The neighbour's day, which nothing below may touch.
        markDay(db, kNeighbour, u"2012/05/07"_s, legend.colourOfStatus(u"1"_s), legend);
        storeDayNote(db, kNeighbour, u"2012/05/07"_s, u"neighbour's note"_s);

        // As a name in the roster.
        writeNameList(db, withNameAdded(readNameList(db), text));
        QCOMPARE(namesOf(readNameList(db)), (QStringList{kNeighbour, text}));

        // As a person with a marked day and a note, and as a note of the neighbour.
        markDay(db, text, u"2012/05/07"_s, legend.colourOfStatus(u"6"_s), legend);
        storeDayNote(db, text, u"2012/05/07"_s, text);
        storeDayNote(db, kNeighbour, u"2012/05/08"_s, text);
        QCOMPARE(loadDayNote(db, text, u"2012/05/07"_s), text);
        QCOMPARE(loadDayNote(db, kNeighbour, u"2012/05/08"_s), text);
        QCOMPARE(loadDayNote(db, kNeighbour, u"2012/05/07"_s), u"neighbour's note"_s);

        const QList<ReportRecord> own = fetchRecords(db, allRecordsQuery(db, text));
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.first().statusText, u"6"_s);
        QCOMPARE(own.first().note, text);
        const QList<ReportRecord> neighbour = fetchRecords(db, allRecordsQuery(db, kNeighbour));
        QCOMPARE(neighbour.size(), 2);
        QCOMPARE(neighbour.last().statusText, u"1"_s); // newest first: the 7th is last
        QCOMPARE(monthGrid(db, kNeighbour, 2012, 5, legend).cell(cellOfDay(2012, 5, 7)).background,
                 legend.colourOfStatus(u"1"_s));

        // In the report: escaped, and the page keeps its own structure.
        const QString page = buildRecordListPage(text, own, legend);
        const QString plainPage = buildRecordListPage(u"someone"_s, {{u"2012/05/07"_s, u"6"_s, u"plain"_s}}, legend);
        QCOMPARE(page.count(u"<tr"_s), plainPage.count(u"<tr"_s));
        QCOMPARE(page.count(u"<table"_s), plainPage.count(u"<table"_s));
        QVERIFY(!page.contains(u"<img src=x"_s));
        QVERIFY(!page.contains(u"<script"_s));
        QVERIFY(page.contains(text.toHtmlEscaped().left(20)));

        // Written as the page file and read back without loss.
        const QString path = folders.root() + u"temp.htm"_s;
        QVERIFY(writeReportPage(path, page));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(decodeGb18030(file.readAll()), page);

        QCOMPARE(userTables(db), tablesOfANewFile);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }
};

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
