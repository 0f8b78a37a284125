/*
 * Tests the command-line front end: option parsing, help and error texts, and opening the database
 * for a subcommand. It also covers the database key from Velmora.ini, the administrator password
 * prompt and the interface language. Most slots call runCommandLine or the openAs helper
 * in-process, with a TestConsole that captures output and answers password prompts. The last two
 * start the built program as a separate process with a controlled environment. openAs follows a
 * subcommand's steps: a parser with the database option, parseArguments for an early exit, then
 * openDatabase, which reports failure through its exit-code out-parameter.
 */
#include "access/passwordhash.h"
#include "cli/commandline.h"
#include "damagedfiles.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// Writes the stored hash into the mypass field of the passset table; returns false when the table
// does not open or the update fails.
bool storePassword(Database& db, const QString& stored)
{
    Recordset row(db);
    if (!row.openTable(schema::passset))
        return false;
    row.writeText(u"mypass"_s, stored);
    return row.update();
}

// Opens the test database as a subcommand would, with these arguments.
int openAs(TestDatabase& fixture, TestConsole& console, const QStringList& arguments, DatabaseAccess access,
           Database& target)
{
    CommandContext context{console.console, fixture.folders.folders()};
    QCommandLineParser parser;
    addDatabaseOption(parser);
    // A returned value means parsing has already settled the exit, through help, version or a
    // usage error, so the database is never opened.
    if (const std::optional<int> early = parseArguments(parser, u"test"_s, arguments, console.console))
        return *early;
    // code keeps ExitSuccess unless openDatabase writes another code through the pointer.
    int code = ExitSuccess;
    openDatabase(parser, context, access, target, &code);
    return code;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void programOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outContains");
        QTest::addColumn<QString>("errContains");
        // Help and version exit with 0, and an unknown subcommand or option exits with 2.
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"velmora 子命令 --help"_s << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"Velmora v"_s << QString();
        QTest::newRow("unknown subcommand")
            << QStringList{u"frobnicate"_s} << 2 << QString() << u"未知子命令 frobnicate"_s;
        QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << 2 << QString() << u"未知选项"_s;
    }
    void programOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, outContains);
        QFETCH(QString, errContains);
        TestConsole console;
        // Empty folders are enough because none of these rows reaches the database.
        CommandContext context{console.console, {}};
        QCOMPARE(runCommandLine(arguments, context), exitCode);
        console.out.flush();
        console.err.flush();
        if (!outContains.isEmpty())
            QVERIFY2(console.outText.contains(outContains), qPrintable(console.outText));
        if (!errContains.isEmpty()) {
            QVERIFY2(console.errText.contains(errContains), qPrintable(console.errText));
            // An error must be exactly one newline-terminated line.
            QCOMPARE(console.errText.count(u'\n'), 1); // one clear line
        }
    }

    void anUnknownOptionOfASubcommandIsAUsageError()
    {
        TestDatabase fixture;
        TestConsole console;
        Database reader;
        QCOMPARE(openAs(fixture, console, {u"--no-such-option"_s}, DatabaseAccess::ReadOnly, reader), int(ExitUsage));
        // The usage error stops the open before any connection is made.
        QVERIFY(!reader.isConnected());
    }

    // A subcommand's help begins with how to call that subcommand and which
    // options it cannot go without; every line is in the interface's words.
    void subcommandHelpNamesTheCommandAndItsRequiredOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLines");
        QTest::newRow("export") << QStringList{u"export"_s, u"--help"_s}
                                << u"用法: velmora export [选项]\n必须给出的选项: --format, --output\n"_s;
        QTest::newRow("pay") << QStringList{u"pay"_s, u"-h"_s}
                             << u"用法: velmora pay [选项]\n必须给出的选项: --person, --month\n"_s;
        QTest::newRow("wage, with arguments")
            << QStringList{u"wage"_s, u"--help"_s} << u"用法: velmora wage [选项] set|list|remove NAME AMOUNT\n\n"_s;
        // backup has no required options, so a blank line and the options heading follow the usage
        // line.
        QTest::newRow("backup, nothing required")
            << QStringList{u"backup"_s, u"--help"_s} << u"用法: velmora backup [选项]\n\n选项:\n"_s;
    }
    void subcommandHelpNamesTheCommandAndItsRequiredOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLines);
        TestConsole console;
        CommandContext context{console.console, {}};
        QCOMPARE(runCommandLine(arguments, context), int(ExitSuccess));
        console.out.flush();
        QVERIFY2(console.outText.startsWith(firstLines), qPrintable(console.outText));
        QVERIFY2(console.outText.contains(u"  -h, --help"_s), qPrintable(console.outText));
        // QCommandLineParser's own English texts and the test program's path from argv must all
        // have been replaced in the output.
        for (const QString& foreign : {u"Usage"_s, u"Options:"_s, u"Arguments:"_s, u"Displays"_s, u"--help-all"_s,
                                       QCoreApplication::arguments().constFirst()})
            QVERIFY2(!console.outText.contains(foreign), qPrintable(foreign + u" in "_s + console.outText));
    }

    // Mistakes the option parser finds are told in the interface's words, in one
    // line, as a usage error.
    void parserErrorsInTheInterfacesWords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{u"export"_s, u"--bogus"_s}
                                        << u"velmora: 未知选项 --bogus,见 velmora export --help\n"_s;
        QTest::newRow("unknown letters") << QStringList{u"pay"_s, u"-xy"_s}
                                         << u"velmora: 未知选项 -x, -y,见 velmora pay --help\n"_s;
        QTest::newRow("missing value") << QStringList{u"export"_s, u"--format"_s}
                                       << u"velmora: --format 后面缺少值\n"_s;
        // --overview is a switch, so giving it a value is an error.
        QTest::newRow("value of a switch")
            << QStringList{u"export"_s, u"--overview=yes"_s} << u"velmora: --overview 不带值\n"_s;
        // A negative number after the name is the amount, not letters of options.
        QTest::newRow("negative amount") << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"-100"_s}
                                         << u"velmora: 金额不能是负数: -100\n"_s;
        // The negative number is still taken as the amount when more options follow it.
        QTest::newRow("negative amount with options after it")
            << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"-4850.50"_s, u"--from"_s, u"2026-05"_s}
            << u"velmora: 金额不能是负数: -4850.50\n"_s;
    }
    void parserErrorsInTheInterfacesWords()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        TestConsole console;
        CommandContext context{console.console, {}};
        QCOMPARE(runCommandLine(arguments, context), int(ExitUsage));
        console.err.flush();
        QCOMPARE(console.errText, error);
    }

    // An option's value may look like a negative number; it stays that option's value.
    void aNegativeOptionValueStaysTheOptionsValue()
    {
        TestConsole console;
        CommandContext context{console.console, {}};
        // -1 is taken as the value of --rest-days and then fails that option's 0 to 31 range
        // check; it is not reported as an unknown option.
        QCOMPARE(runCommandLine(
                     {u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-05"_s, u"--rest-days"_s, u"-1"_s},
                     context),
                 int(ExitUsage));
        console.err.flush();
        QCOMPARE(console.errText, u"velmora: --rest-days 应为 0 到 31 的整数,例如 4\n"_s);
    }

    void readsTheProgramsDatabaseWithoutChangingIt()
    {
        TestDatabase fixture;
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/12/01"_s, u"1"_s));
        // The checkpoint moves the new row from the write-ahead log into the main file, so the
        // baseline bytes already hold it.
        QVERIFY(fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString path = fixture.folders.databasePath();
        const QByteArray before = fileBytes(path);

        TestConsole console;
        Database reader;
        QCOMPARE(openAs(fixture, console, {}, DatabaseAccess::ReadOnly, reader), int(ExitSuccess));
        QVERIFY(reader.isConnected());
        QCOMPARE(console.passwordAsks, 0); // the initial password asks for nothing
        // A reader's connection refuses writes.
        Recordset rows(reader);
        QVERIFY(rows.openTable(schema::who));
        // The one test record is visible, so the open read the real file.
        QCOMPARE(rows.recordCount(), 1);
        rows.writeText(u"myinfo"_s, u"2"_s);
        QVERIFY(!rows.update());
        rows.close();
        // Comparing the bytes after close shows that the read-only open left the main file
        // unchanged.
        QCOMPARE(fileBytes(path), before);
    }

    void theDatabaseOptionNamesAnotherFile()
    {
        TestDatabase fixture;
        TestConsole console;
        Database reader;
        // A --database path that does not exist fails with ExitFailure, not with a usage error.
        QCOMPARE(openAs(fixture, console, {u"--database"_s, fixture.folders.root() + u"missing.dat"_s},
                        DatabaseAccess::ReadOnly, reader),
                 int(ExitFailure));
        QVERIFY2(console.errText.contains(u"找不到数据库文件"_s), qPrintable(console.errText));
    }

    void aWrongKeyFailsWithOneLine()
    {
        TestDatabase fixture;
        // The Velmora.ini in the program folder supplies the key, and this key does not open the
        // test database.
        QFile ini(fixture.folders.root() + u"program/Velmora.ini"_s);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[database]\npassword=not-the-key\n");
        ini.close();
        TestConsole console;
        Database reader;
        QCOMPARE(openAs(fixture, console, {}, DatabaseAccess::ReadOnly, reader), int(ExitFailure));
        console.err.flush();
        // A key failure is reported in a single line.
        QCOMPARE(console.errText.count(u'\n'), 1);
        QVERIFY(!reader.isConnected());
    }

    // A key that the settings file's format would change (a comma makes a list)
    // is refused by every command, as the windows refuse it, instead of the
    // command opening the file with the built-in key.
    void aKeyTheSettingsFileWouldChangeIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList{u"check"_s};
        QTest::newRow("backup") << QStringList{u"backup"_s};
        QTest::newRow("restore") << QStringList{u"restore"_s, u"backup.dat"_s};
        QTest::newRow("open for a command") << QStringList{};
    }
    void aKeyTheSettingsFileWouldChangeIsRefused()
    {
        QFETCH(QStringList, arguments);
        TestDatabase fixture;
        const QString path = fixture.folders.databasePath();
        // The copy gives the restore row a real backup.dat to offer, so its failure comes from the
        // key and not from a missing file.
        QVERIFY(QFile::copy(path, fixture.folders.root() + u"program/backup.dat"_s));
        QFile ini(fixture.folders.root() + u"program/Velmora.ini"_s);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[database]\npassword=a,b\n");
        ini.close();
        TestConsole console;
        int code = ExitSuccess;
        if (arguments.isEmpty()) {
            Database reader;
            code = openAs(fixture, console, {}, DatabaseAccess::ReadOnly, reader);
            QVERIFY(!reader.isConnected());
        } else {
            // The working folder becomes the program folder, so the relative backup.dat in the
            // restore row names the copy made above.
            QDir::setCurrent(fixture.folders.root() + u"program"_s);
            CommandContext context{console.console, fixture.folders.folders()};
            code = runCommandLine(arguments, context);
        }
        QCOMPARE(code, int(ExitFailure));
        console.err.flush();
        QVERIFY2(console.errText.contains(u"数据库密码含有逗号"_s), qPrintable(console.errText));
        // Refused before any output: standard output stays empty.
        QVERIFY2(console.outText.isEmpty(), qPrintable(console.outText));
    }

    void aSetAdministratorPasswordIsAskedFor_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("exitCode");
        // The stored value is a hash of secret9, and the SECRET9 row expects success, so letter
        // case is not compared.
        QTest::newRow("right password") << QStringList{u"secret9"_s} << int(ExitSuccess);
        QTest::newRow("letters in another case") << QStringList{u"SECRET9"_s} << int(ExitSuccess);
        QTest::newRow("wrong password") << QStringList{u"secret8"_s} << int(ExitFailure);
        // No input and an empty line both fail.
        QTest::newRow("no input") << QStringList{} << int(ExitFailure);
        QTest::newRow("empty line") << QStringList{QString()} << int(ExitFailure);
    }
    void aSetAdministratorPasswordIsAskedFor()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, exitCode);
        TestDatabase fixture;
        QVERIFY(storePassword(fixture.db, hashPassword(u"secret9"_s)));
        TestConsole console;
        console.passwords = answers;
        Database reader;
        QCOMPARE(openAs(fixture, console, {}, DatabaseAccess::ReadOnly, reader), exitCode);
        // Every row asks exactly once, whatever the answer.
        QCOMPARE(console.passwordAsks, 1);
        if (exitCode != ExitSuccess)
            QVERIFY2(console.errText.contains(u"管理员密码不对"_s), qPrintable(console.errText));
    }

    // The real program: arguments mean no windows, and the exit codes hold.
    void theProgramRunsTheCommandLineWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("version") << QStringList{u"--version"_s} << 0;
        QTest::newRow("unknown subcommand") << QStringList{u"nothing-like-this"_s} << 2;
    }
    void theProgramRunsTheCommandLineWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Display variables are removed, so the run shows that the command line works with no
        // display at all.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.remove(u"XDG_RUNTIME_DIR"_s); // which the toolkit would warn about
        program.setProcessEnvironment(environment);
        program.start(QString::fromUtf8(VELMORA_PROGRAM), arguments);
        // The program is given up to 30 seconds.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // Nothing but the command's own words: one line for an error, none else.
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // Standard error must have no lines on success and exactly one on failure, so no toolkit
        // warning may appear.
        QCOMPARE(errors.count(u'\n'), exitCode == 0 ? 0 : 1);
    }

    // The command line speaks the interface's language: the system's, or the one
    // chosen in Velmora.ini. Chinese output is word for word what it always was;
    // the option parser's own lines are in the same language as the rest.
    void theCommandLineSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language"); // LANGUAGE; empty leaves it unset
        QTest::addColumn<QString>("chosen");   // the Velmora.ini choice; empty writes none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("absent"); // in neither stream

        const QStringList help{u"--help"_s};
        const QStringList unknown{u"nothing-like-this"_s};
        // LANGUAGE asks for English: the English usage line must appear and the Chinese usage
        // heading must not.
        QTest::newRow("English help") << u"en"_s << QString() << help << 0
                                      << u"Usage: velmora [COMMAND [OPTIONS...]]\n"_s << QString() << u"用法"_s;
        QTest::newRow("English summaries")
            << u"en_GB:en"_s << QString() << help << 0 << u"Back up the database (into the backup folder by default)"_s
            << QString() << u"备份"_s;
        QTest::newRow("English usage error")
            << u"en"_s << QString() << unknown << 2 << QString()
            << u"velmora: unknown command nothing-like-this, see velmora --help\n"_s << u"未知"_s;
        QTest::newRow("English option error") << u"en"_s << QString() << QStringList{u"export"_s} << 2 << QString()
                                              << u"velmora: missing --format (csv, xlsx or pdf)\n"_s << u"缺少"_s;
        QTest::newRow("English subcommand help") << u"en"_s << QString() << QStringList{u"backup"_s, u"--help"_s} << 0
                                                 << u"Write the backup to this file"_s << QString() << u"备份"_s;
        QTest::newRow("English subcommand usage")
            << u"en"_s << QString() << QStringList{u"export"_s, u"--help"_s} << 0
            << u"Usage: velmora export [options]\nRequired options: --format, --output\n"_s << QString() << u"选项"_s;
        QTest::newRow("English help of the help option")
            << u"en"_s << QString() << QStringList{u"backup"_s, u"--help"_s} << 0 << u"  -h, --help"_s << QString()
            << u"说明"_s;
        QTest::newRow("English unknown option")
            << u"en"_s << QString() << QStringList{u"export"_s, u"--bogus"_s} << 2 << QString()
            << u"velmora: unknown option --bogus, see velmora export --help\n"_s << u"未知"_s;
        QTest::newRow("English missing value")
            << u"en"_s << QString() << QStringList{u"export"_s, u"--format"_s} << 2 << QString()
            << u"velmora: missing value after --format\n"_s << u"缺少"_s;
        // Here the absent column checks that the negative amount is not reported as an unknown
        // option.
        QTest::newRow("English negative amount")
            << u"en"_s << QString() << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"-100"_s} << 2 << QString()
            << u"velmora: a negative amount is not allowed: -100\n"_s << u"Unknown"_s;
        // With LANGUAGE unset and LANG at C.UTF-8, these rows expect Chinese output.
        QTest::newRow("Chinese help") << QString() << QString() << help << 0
                                      << u"用法: velmora [子命令 [选项...]]\n不带参数时打开程序窗口"_s << QString()
                                      << u"Usage: velmora [COMMAND"_s;
        QTest::newRow("Chinese summaries")
            << QString() << QString() << help << 0 << u"备份数据库(默认放进备份文件夹)"_s << QString() << u"Back up"_s;
        QTest::newRow("Chinese usage error")
            << QString() << QString() << unknown << 2 << QString()
            << u"velmora: 未知子命令 nothing-like-this,见 velmora --help\n"_s << u"unknown"_s;
        QTest::newRow("Chinese subcommand help")
            << QString() << QString() << QStringList{u"backup"_s, u"--help"_s} << 0
            << u"把备份写到这个文件(不用备份文件夹和保留规则)"_s << QString() << u"Write the backup"_s;
        QTest::newRow("Chinese help of the help option")
            << QString() << QString() << QStringList{u"backup"_s, u"--help"_s} << 0 << u"显示本说明"_s << QString()
            << u"Displays help"_s;
        // The Velmora.ini choice wins over the environment in both directions.
        QTest::newRow("English chosen over a Chinese system")
            << QString() << u"en"_s << unknown << 2 << QString()
            << u"velmora: unknown command nothing-like-this, see velmora --help\n"_s << u"未知"_s;
        QTest::newRow("Chinese chosen over an English system")
            << u"en"_s << u"zh"_s << unknown << 2 << QString()
            << u"velmora: 未知子命令 nothing-like-this,见 velmora --help\n"_s << u"unknown"_s;
    }
    void theCommandLineSpeaksTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, chosen);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, absent);
        // A copy of the program in a folder of its own, which makes the folder
        // its settings folder: no settings file but the row's has a say.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString copy = home.filePath(u"velmora"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), copy));
        // The row's choice is written under the interface section beside the copy; rows with an
        // empty choice write no file.
        if (!chosen.isEmpty()) {
            QFile ini(home.filePath(u"Velmora.ini"_s));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[interface]\nlanguage=" + chosen.toUtf8() + "\n");
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Every variable that could pick a language or a display is removed first, so only LANG
        // and the row's LANGUAGE decide.
        for (const QString& name :
             {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s, u"DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_RUNTIME_DIR"_s})
            environment.remove(name);
        // C.UTF-8 names no language but keeps text in UTF-8, so Chinese output comes through
        // intact.
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        if (!language.isEmpty())
            environment.insert(u"LANGUAGE"_s, language);
        // HOME points into the temporary folder, so no settings from the real home folder reach
        // the run.
        environment.insert(u"HOME"_s, home.path());
        program.setProcessEnvironment(environment);
        program.start(copy, arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString written = QString::fromUtf8(program.readAllStandardOutput());
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        if (!out.isEmpty())
            QVERIFY2(written.contains(out), qPrintable(written));
        // Errors are compared whole, so the wording and the single trailing newline must match
        // exactly.
        if (!err.isEmpty())
            QCOMPARE(errors, err);
        // absent must appear in neither stream, which catches text left in the other language.
        QVERIFY2(!written.contains(absent) && !errors.contains(absent), qPrintable(written + errors));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
