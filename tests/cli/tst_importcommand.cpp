/*
 * Tests the import command. A fixture writes a two-name roster, checkpoints the database, writes
 * input files into a temporary folder and runs "import" in-process. It checks the results by
 * counting rows of the who table and files in the backup folder beside the database. Cases cover
 * usage errors (ExitUsage), a dry run that writes nothing, a first import that makes one backup
 * and a repeat that changes nothing, days already set being skipped or replaced, error lists
 * capped at twenty lines, unknown names that need --add-names, and files that cannot be read or
 * are not what their format says.
 */
#include "cli/commandline.h"
#include "roster/namelist.h"
#include "store/recordset.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

struct CommandFixture {
    TestDatabase fixture;
    // Holds the input files that write makes.
    QTemporaryDir in;

    CommandFixture()
    {
        if (!writeNameList(fixture.db, nameListText({u"王芳"_s, u"李娜"_s})))
            qFatal("cannot write the roster");
        // Puts the roster into the main database file before any import runs.
        if (!fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
            qFatal("cannot checkpoint the test database");
    }
    // Stops the whole test run if the file cannot be opened or is written short, so later failures
    // are never caused by a bad input file.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = in.path() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a test file");
        return path;
    }
    int run(const QStringList& arguments, TestConsole& console)
    {
        CommandContext context{console.console, fixture.folders.folders()};
        const int code = runCommandLine(QStringList{u"import"_s} + arguments, context);
        console.out.flush();
        console.err.flush();
        return code;
    }
    // Number of stored records, read as the single value of a count query.
    qint64 records() { return countRows(fixture.db, "SELECT count(*) FROM who"); }
    QStringList backups() const
    {
        // Backups are expected in a Velmora-backups folder next to the database file.
        return QDir(QFileInfo(fixture.folders.databasePath()).absolutePath() + u"/Velmora-backups"_s)
            .entryList(QDir::Files);
    }
};

// A heading row and two valid rows with dashed dates: the status is a word in the first row and a
// number in the second, and the second has a note.
const QByteArray kGoodList = "姓名,日期,状态,备注\n王芳,2026-12-01,正常上班,\n李娜,2026-12-02,3,病假\n";

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT

private slots:
    void usageErrorsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList{} << u"缺少要导入的文件"_s;
        QTest::newRow("two files") << QStringList{u"a.csv"_s, u"b.csv"_s} << u"多余的参数 b.csv"_s;
        QTest::newRow("unknown format") << QStringList{u"--format"_s, u"ods"_s, u"a.csv"_s} << u"未知格式 ods"_s;
        // With no --format and no extension, the format cannot be told.
        QTest::newRow("no format, no extension") << QStringList{u"records"_s} << u"看不出文件格式"_s;
        QTest::newRow("bad month") << QStringList{u"--month"_s, u"2026-13"_s, u"a.csv"_s} << u"月份 2026-13 不对"_s;
        QTest::newRow("bad rule") << QStringList{u"--on-conflict"_s, u"merge"_s, u"a.csv"_s} << u"merge"_s;
        QTest::newRow("unknown option") << QStringList{u"--colour"_s, u"a.csv"_s} << u"colour"_s;
    }
    void usageErrorsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        CommandFixture f;
        TestConsole console;
        QCOMPARE(f.run(arguments, console), int(ExitUsage));
        QVERIFY2(console.errText.contains(message), qPrintable(console.errText));
        QCOMPARE(console.errText.count(u'\n'), 1);
    }

    void aGoodFileIsStoredAfterABackup()
    {
        CommandFixture f;
        TestConsole console;
        const QString file = f.write(u"list.csv"_s, kGoodList);
        // A dry run reports the 2 new days but stores none and makes no backup.
        QCOMPARE(f.run({u"--dry-run"_s, file}, console), int(ExitSuccess));
        QVERIFY2(console.outText.contains(u"新增 2 天"_s), qPrintable(console.outText));
        QCOMPARE(f.records(), 0);
        QVERIFY(f.backups().isEmpty());

        TestConsole second;
        QCOMPARE(f.run({u"--format"_s, u"csv"_s, file}, second), int(ExitSuccess));
        QVERIFY2(second.outText.contains(u"已导入"_s), qPrintable(second.outText));
        QCOMPARE(f.records(), 2);
        // One backup is made when the real import writes.
        QCOMPARE(f.backups().size(), 1);

        // Again: the days hold what the file says already.
        TestConsole third;
        // The format now comes from the .csv extension; both days already match, so they are
        // reported unchanged and the count stays 2.
        QCOMPARE(f.run({file}, third), int(ExitSuccess));
        QVERIFY2(third.outText.contains(u"不变 2 天"_s), qPrintable(third.outText));
        QCOMPARE(f.records(), 2);
    }

    void conflictsAreSkippedUnlessReplaced()
    {
        CommandFixture f;
        // A record the file disagrees with: status 4 on the day the file sets for the same name.
        QVERIFY(addTestRecord(f.fixture.db, u"王芳"_s, u"2026/12/01"_s, u"4"_s));
        const QString file = f.write(u"list.csv"_s, kGoodList);
        TestConsole console;
        QCOMPARE(f.run({file}, console), int(ExitSuccess));
        QVERIFY2(console.outText.contains(u"跳过 1 天"_s), qPrintable(console.outText));
        // countRows returns the query's single value, here the stored status: it stays 4 after the
        // skip and becomes 1 after the replace.
        QCOMPARE(countRows(f.fixture.db, "SELECT myinfo FROM who WHERE mydate = '2026/12/01'"), 4);
        TestConsole again;
        QCOMPARE(f.run({u"--on-conflict"_s, u"replace"_s, file}, again), int(ExitSuccess));
        QVERIFY2(again.outText.contains(u"替换 1 天"_s), qPrintable(again.outText));
        QCOMPARE(countRows(f.fixture.db, "SELECT myinfo FROM who WHERE mydate = '2026/12/01'"), 1);
    }

    void errorsGoOneLineEachUpToTwenty()
    {
        CommandFixture f;
        QByteArray bytes = kGoodList;
        for (int i = 0; i < 25; ++i)
            bytes += "王芳,2026-02-3" + QByteArray::number(i % 2) + ",1,\n"; // 30 and 31 February
        TestConsole console;
        QCOMPARE(f.run({f.write(u"list.csv"_s, bytes)}, console), int(ExitFailure));
        const QStringList lines = console.errText.split(u'\n', Qt::SkipEmptyParts);
        // 22 lines: 20 errors, one line for the 5 more, and a closing line with the total of 25.
        QCOMPARE(lines.size(), 22);
        QVERIFY2(lines.first().contains(u"第 4 行"_s) && lines.first().contains(u"没有这一天"_s),
                 qPrintable(lines.first()));
        QVERIFY2(lines.at(20).contains(u"另有 5 处错误"_s), qPrintable(lines.at(20)));
        QVERIFY2(lines.at(21).contains(u"25 处错误"_s), qPrintable(lines.at(21)));
        // Any bad row stops the whole import, so even the two good rows are not stored.
        QCOMPARE(f.records(), 0);
        // At most one backup: the import may or may not make one before it gives up.
        QVERIFY(f.backups().size() <= 1);
    }

    void unknownNamesNeedAddNames()
    {
        CommandFixture f;
        // A name that is not in the roster.
        const QString file = f.write(u"list.csv"_s, "姓名,日期,状态\n赵六,2026-12-01,1\n");
        TestConsole console;
        QCOMPARE(f.run({file}, console), int(ExitFailure));
        QVERIFY2(console.errText.contains(u"赵六"_s) && console.errText.contains(u"--add-names"_s),
                 qPrintable(console.errText));
        QCOMPARE(f.records(), 0);
        TestConsole again;
        // --add-names adds the name to the roster and stores the record.
        QCOMPARE(f.run({u"--add-names"_s, file}, again), int(ExitSuccess));
        QCOMPARE(f.records(), 1);
        QVERIFY(namesOf(readNameList(f.fixture.db)).contains(u"赵六"_s));
    }

    void anUnreadableFileExitsWithOne()
    {
        CommandFixture f;
        TestConsole console;
        QCOMPARE(f.run({f.in.path() + u"/missing.csv"_s}, console), int(ExitFailure));
        QVERIFY2(console.errText.contains(u"找不到文件"_s), qPrintable(console.errText));
        TestConsole notXlsx;
        // CSV bytes forced through --format xlsx are refused as not being a workbook.
        QCOMPARE(f.run({u"--format"_s, u"xlsx"_s, f.write(u"list.csv"_s, kGoodList)}, notXlsx), int(ExitFailure));
        QVERIFY2(notXlsx.errText.contains(u"不是 Excel 工作簿"_s), qPrintable(notXlsx.errText));
    }
};

QTEST_GUILESS_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
