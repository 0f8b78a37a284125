/*
 * Runs the real program's "mark" command as a child process against one shared test file and
 * checks each outcome two ways: by what it printed and returned, and by reading the file back
 * through the store. initTestCase must run first. It copies the program into an empty home folder
 * and seeds the roster with three names and status 7 with a Latin caption, and every case depends
 * on that data. The run helper gives every child the same cleaned environment and points it at the
 * file with --database. One case skips the program and calls markOneDay directly on a read-only
 * connection.
 */
#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "cli/markcommand.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/dayrecords.h"
#include "testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// The caption stored on status 7, to be typed in another letter case.
const QString kLatinCaption = u"Sick Leave"_s;

// What the program printed and returned.
struct Run {
    // Stays -1 when the program timed out or did not exit normally, so no comparison with a real
    // exit code can pass by accident.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// "velmora mark" run as the real program on one file shared by the cases: each
// case marks a day of its own, and every case checks the file through the store
// afterwards, as the month grid reads it.
class TestMarkCommand : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_file;
    QTemporaryDir m_home;
    QString m_program;

    // Arguments go between "mark" and the appended --database path. An empty language leaves
    // LANGUAGE unset, and the help test's Chinese row relies on that default.
    Run run(const QStringList& arguments, const QString& language = {})
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Dropped so the caller's locale cannot change the program's language and the program
        // never looks for a display.
        for (const QString& name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s, u"DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        if (!language.isEmpty())
            environment.insert(u"LANGUAGE"_s, language);
        environment.insert(u"HOME"_s, m_home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_home.path());
        program.setProcessEnvironment(environment);
        program.start(m_program, QStringList{u"mark"_s} + arguments +
                                     QStringList{u"--database"_s, m_file->folders.databasePath()});
        Run result;
        // On a timeout or a crash the result keeps exit code -1 with empty output, and the streams
        // are never read.
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = program.exitCode();
        result.out = QString::fromUtf8(program.readAllStandardOutput());
        result.err = QString::fromUtf8(program.readAllStandardError());
        return result;
    }

    // COLLATE NOCASE also counts a record stored under another letter case. SQLite folds only
    // ASCII letters, so 小张 matches only itself. Apostrophes are doubled to keep the literal whole:
    // O'Brien becomes 'O''Brien'.
    qint64 recordsOfDay(const QString& name, const QString& dayKey)
    {
        return countRows(m_file->db, u"SELECT COUNT(*) FROM who WHERE myname = '%1' COLLATE NOCASE AND mydate = '%2'"_s
                                         .arg(QString(name).replace(u"'"_s, u"''"_s), dayKey)
                                         .toUtf8()
                                         .constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // A copy in a folder of its own: no settings file but the test's has a say.
        m_program = m_home.filePath(u"velmora"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), m_program));
        m_file = std::make_unique<TestDatabase>();
        // O'Brien exercises quoting in names and notes. Xiao is typed later as XIAO and xiao to
        // test letter-case matching against the roster.
        QVERIFY(writeNameList(m_file->db, nameListText({u"小张"_s, u"O'Brien"_s, u"Xiao"_s})));
        // A caption with letter case, so a caption typed in lower case can be shown to resolve to
        // status 7. The Chinese captions have no case.
        QVERIFY(storeLegendRow(m_file->db, 7, 0x00FF00, kLatinCaption));
    }

    // Each way of naming a status and a person; the day's one record holds what
    // was asked, the month grid shows its colour and note, and the line says so.
    void marksTheDay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("dayKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("line");

        // The "caption" row expects this caption to resolve to status 2.
        const QString second = Legend::initialEntries()[1].caption;
        QTest::newRow("number") << QStringList{u"小张"_s, u"2026-05-01"_s, u"3"_s} << u"小张"_s << u"2026/05/01"_s << 3
                                << QString() << u"已标记 小张 2026-05-01:"_s;
        QTest::newRow("caption") << QStringList{u"小张"_s, u"2026-05-02"_s, second} << u"小张"_s << u"2026/05/02"_s << 2
                                 << QString() << u"已标记 小张 2026-05-02:"_s + second;
        QTest::newRow("caption in another letter case")
            << QStringList{u"小张"_s, u"2026-05-03"_s, kLatinCaption.toLower()} << u"小张"_s << u"2026/05/03"_s << 7
            << QString() << u"已标记 小张 2026-05-03:"_s + kLatinCaption;
        // Quotes in the note check that it is stored verbatim. The expected line is the note
        // confirmation, not the marked-day prefix.
        QTest::newRow("with a note") << QStringList{u"小张"_s, u"2026-05-04"_s, u"1"_s, u"--note"_s, u"买菜 'x'"_s}
                                     << u"小张"_s << u"2026/05/04"_s << 1 << u"买菜 'x'"_s << u"备注已存"_s;
        QTest::newRow("apostrophe in the name")
            << QStringList{u"O'Brien"_s, u"2026-05-05"_s, u"4"_s, u"--note"_s, u"it's"_s} << u"O'Brien"_s
            << u"2026/05/05"_s << 4 << u"it's"_s << u"已标记 O'Brien 2026-05-05"_s;
        QTest::newRow("name in another letter case")
            << QStringList{u"XIAO"_s, u"2026-05-06"_s, u"5"_s} << u"Xiao"_s << u"2026/05/06"_s << 5 << QString()
            << u"已标记 Xiao 2026-05-06"_s;
        // A real leap day is accepted, unlike 2026-02-30 among the refusals.
        QTest::newRow("last of a leap February") << QStringList{u"小张"_s, u"2028-02-29"_s, u"6"_s} << u"小张"_s
                                                 << u"2028/02/29"_s << 6 << QString() << u"2028-02-29"_s;
    }
    void marksTheDay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, storedName);
        QFETCH(QString, dayKey);
        QFETCH(int, status);
        QFETCH(QString, note);
        QFETCH(QString, line);
        const Run result = run(arguments);
        QVERIFY2(result.exitCode == ExitSuccess, qPrintable(result.err));
        QVERIFY2(result.out.contains(line), qPrintable(result.out));
        // Exactly one line on standard output and nothing on standard error.
        QCOMPARE(result.out.count(u'\n'), 1);
        QCOMPARE(result.err, QString());

        QCOMPARE(recordsOfDay(storedName, dayKey), 1);
        const std::optional<StoredDay> stored = readStoredDay(m_file->db, storedName, dayKey);
        QVERIFY(stored);
        QCOMPARE(stored->status, QString::number(status));
        QCOMPARE(stored->note, note);
        // Unlike recordsOfDay this match is case-sensitive, so a count of 1 shows that "XIAO" was
        // stored as the roster's "Xiao".
        QCOMPARE(countRows(m_file->db, u"SELECT COUNT(*) FROM who WHERE myname = '%1' AND mydate = '%2'"_s
                                           .arg(QString(storedName).replace(u"'"_s, u"''"_s), dayKey)
                                           .toUtf8()
                                           .constData()),
                 1); // under the roster's spelling

        // The legend is rebuilt from the file's rows, so status 7's colour and caption come from
        // what initTestCase stored.
        Legend legend;
        applyLegendRows(m_file->db, legend);
        const QDate day = readDay(dayKey);
        const MonthGrid grid = monthGrid(m_file->db, storedName, day.year(), day.month(), legend);
        const DayCellState& cell = grid.cell(cellOfDay(day.year(), day.month(), day.day()));
        QCOMPARE(cell.background, legend.colourOfStatus(QString::number(status)));
        QCOMPARE(cell.note, note);
    }

    // What cannot be marked: its exit code, one line saying why, and the file
    // without a record of the day.
    void refusesWhatCannotBeMarked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // A name missing from the roster exits 1. The argument errors below exit 2.
        QTest::newRow("name not on the roster")
            << QStringList{u"王五"_s, u"2026-06-01"_s, u"1"_s} << 1 << u"名单中没有 王五"_s;
        QTest::newRow("unknown caption lists the captions")
            << QStringList{u"小张"_s, u"2026-06-01"_s, u"度假"_s} << 2 << u"7 "_s + kLatinCaption;
        // Together these two rows bound the accepted numbers to 1 through 8.
        QTest::newRow("status 0") << QStringList{u"小张"_s, u"2026-06-01"_s, u"0"_s} << 2 << u"状态 0 不对"_s;
        QTest::newRow("status 9") << QStringList{u"小张"_s, u"2026-06-01"_s, u"9"_s} << 2 << u"状态 9 不对"_s;
        QTest::newRow("February 30") << QStringList{u"小张"_s, u"2026-02-30"_s, u"1"_s} << 2
                                     << u"日期 2026-02-30 不对"_s;
        // Only YYYY-MM-DD with two-digit month and day is accepted. The stored key form with
        // slashes is refused as input.
        QTest::newRow("one-digit month and day")
            << QStringList{u"小张"_s, u"2026-2-3"_s, u"1"_s} << 2 << u"日期 2026-2-3 不对"_s;
        QTest::newRow("day key form") << QStringList{u"小张"_s, u"2026/06/01"_s, u"1"_s} << 2
                                      << u"日期 2026/06/01 不对"_s;
        QTest::newRow("text for a date") << QStringList{u"小张"_s, u"today"_s, u"1"_s} << 2 << u"日期 today 不对"_s;
        // Too few arguments and too many get distinct messages, and a repeated --note is refused
        // rather than the last one taken.
        QTest::newRow("no status") << QStringList{u"小张"_s, u"2026-06-01"_s} << 2 << u"缺少参数"_s;
        QTest::newRow("extra argument") << QStringList{u"小张"_s, u"2026-06-01"_s, u"1"_s, u"2"_s} << 2
                                        << u"多余的参数 2"_s;
        QTest::newRow("note twice") << QStringList{u"小张"_s, u"2026-06-01"_s, u"1"_s, u"--note"_s,
                                                   u"a"_s,    u"--note"_s,     u"b"_s}
                                    << 2 << u"--note 只能给一次"_s;
        // A name of only spaces counts as empty.
        QTest::newRow("empty name") << QStringList{u" "_s, u"2026-06-01"_s, u"1"_s} << 2 << u"姓名是空的"_s;
    }
    void refusesWhatCannotBeMarked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Counting every row, not just this day's, shows that a refusal writes nothing anywhere in
        // the file.
        const qint64 before = countRows(m_file->db, "SELECT COUNT(*) FROM who");
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(result.err.count(u'\n'), 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(countRows(m_file->db, "SELECT COUNT(*) FROM who"), before);
        // All rows use 2026/06/01, so this also confirms that the unknown name never got a record.
        QCOMPARE(recordsOfDay(u"王五"_s, u"2026/06/01"_s), 0);
    }

    // "clear" is the popup's "清空颜色": no colour and no note; a note given
    // with it is the day's new note. Marking a day again changes its one record.
    void clearsAndMarksAgainOnTheOneRecord_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");

        // Each row first marks Xiao with status 3 and the note 先记, then runs the second arguments
        // on the same day.
        QTest::newRow("clear") << u"2026-07-01"_s << QStringList{u"clear"_s} << 0 << QString();
        QTest::newRow("clear with a note")
            << u"2026-07-02"_s << QStringList{u"clear"_s, u"--note"_s, u"请假条"_s} << 0 << u"请假条"_s;
        // With no --note the earlier note stays. Compare the next row, where an empty --note
        // removes it.
        QTest::newRow("another status keeps the note") << u"2026-07-03"_s << QStringList{u"2"_s} << 2 << u"先记"_s;
        QTest::newRow("an empty note takes the note off")
            << u"2026-07-04"_s << QStringList{u"1"_s, u"--note"_s, QString()} << 1 << QString();
    }
    void clearsAndMarksAgainOnTheOneRecord()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, second);
        QFETCH(int, status);
        QFETCH(QString, note);
        // The day is valid in every row, so the optional date is safe to dereference here.
        const QString dayKey = dayKeyOf(*readIsoDate(day));
        const Run first = run({u"Xiao"_s, day, u"3"_s, u"--note"_s, u"先记"_s});
        QVERIFY2(first.exitCode == ExitSuccess, qPrintable(first.err));
        // Lower-case "xiao" must still reach the record made under "Xiao", which the count of 1
        // below checks.
        const Run again = run(QStringList{u"xiao"_s, day} + second);
        QVERIFY2(again.exitCode == ExitSuccess, qPrintable(again.err));

        QCOMPARE(recordsOfDay(u"Xiao"_s, dayKey), 1);
        const std::optional<StoredDay> stored = readStoredDay(m_file->db, u"Xiao"_s, dayKey);
        QVERIFY(stored);
        QCOMPARE(stored->status, QString::number(status));
        QCOMPARE(stored->note, note);
        Legend legend;
        applyLegendRows(m_file->db, legend);
        const QDate date = readDay(dayKey);
        const MonthGrid grid = monthGrid(m_file->db, u"Xiao"_s, date.year(), date.month(), legend);
        const DayCellState& cell = grid.cell(cellOfDay(date.year(), date.month(), date.day()));
        // A cleared day is stored as status 0 and shown with the no-status colour rather than any
        // legend colour.
        QCOMPARE(cell.background, status == 0 ? noStatusColour() : legend.colourOfStatus(QString::number(status)));
        QCOMPARE(cell.hasNote, !note.isEmpty());
    }

    // A file opened for reading only takes no mark, whichever engine is behind
    // the database.
    void aReadOnlyFileTakesNoMark()
    {
        Database readOnly;
        QString error;
        // Opens the same file with the test key in read-only mode. The program's own run is not
        // involved here.
        QVERIFY2(readOnly.connectReadOnly(m_file->folders.databasePath(), kTestDatabaseKey, &error), qPrintable(error));
        const MarkOutcome outcome = markOneDay(readOnly, {u"小张"_s, QDate(2026, 8, 1), u"1"_s, std::nullopt});
        QCOMPARE(outcome.exitCode, int(ExitFailure));
        QVERIFY2(outcome.message.contains(u"只能读"_s), qPrintable(outcome.message));
        // The refusal must also leave no record of that day in the file.
        QCOMPARE(recordsOfDay(u"小张"_s, u"2026/08/01"_s), 0);
    }

    // The help is in the interface's language.
    void helpSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("absent");
        // With LANGUAGE unset the help is Chinese, so the English "Usage" must not appear. The
        // English row checks the reverse.
        QTest::newRow("Chinese") << QString() << u"清空颜色"_s << u"Usage"_s;
        QTest::newRow("English") << u"en"_s << u"Usage: velmora mark"_s << u"状态"_s;
    }
    void helpSpeaksTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QFETCH(QString, absent);
        const Run result = run({u"--help"_s}, language);
        QCOMPARE(result.exitCode, int(ExitSuccess));
        QVERIFY2(result.out.contains(shown), qPrintable(result.out));
        QVERIFY2(!result.out.contains(absent), qPrintable(result.out));
        // The --note option must be listed whichever language the help is in.
        QVERIFY2(result.out.contains(u"--note"_s), qPrintable(result.out));
    }
};

QTEST_GUILESS_MAIN(TestMarkCommand)
#include "tst_markcommand.moc"
