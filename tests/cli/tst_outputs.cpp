#include "roster/namelist.h"
#include "pay/paystore.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The file's digest, read by another process: a file of the open database
// opened and closed here would drop this process's locks on it.
QByteArray digestOf(const QString& path)
{
    QProcess sum;
    sum.start(u"sha256sum"_s, {u"--"_s, path});
    if (!sum.waitForFinished(30000) || sum.exitCode() != 0)
        return QByteArray("unreadable");
    return sum.readAllStandardOutput().left(64);
}

// What kind of thing a path is, not followed through a link.
QString kindOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return u"none"_s;
    if (S_ISLNK(info.st_mode))
        return u"link"_s;
    if (S_ISFIFO(info.st_mode))
        return u"fifo"_s;
    if (S_ISCHR(info.st_mode))
        return u"device"_s;
    return S_ISREG(info.st_mode) ? u"file"_s : u"other"_s;
}

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A database with one person at rest on disk, its settings file beside it, a
// backup folder with one backup, and a separate folder for the outputs.
struct OutputFixture {
    TestDatabase fixture;
    QTemporaryDir out;
    QString database = fixture.folders.databasePath();
    QString folder = QFileInfo(database).absolutePath();
    QString backup;

    OutputFixture()
    {
        writeNameList(fixture.db, nameListText({u"小张"_s}));
        if (!addTestRecord(fixture.db, u"小张"_s, u"2012/05/07"_s, u"1"_s))
            qFatal("cannot store a test record");
        // A wage, so that the pay statement of May 2012 has something to write.
        if (!pay::writeWage(fixture.db, u"小张"_s, pay::Wage{QDate(2012, 5, 1), 500000}))
            qFatal("cannot store a test wage");
        if (!fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
            qFatal("cannot checkpoint the test database");
        QFile ini(folder + u"/Velmora.ini"_s);
        if (!ini.exists() && (!ini.open(QIODevice::WriteOnly) || ini.write("[Velmora]\n") < 0))
            qFatal("cannot write the settings file");
        ini.close();
        QDir(folder).mkpath(u"Velmora-backups"_s);
        backup = folder + u"/Velmora-backups/Velmora-20120507-120000.dat"_s;
        // Not a copy of the database: opening that file here and closing it would
        // drop this process's locks on it, and the engine would then take the
        // command's close for the last one and remove the -wal and -shm.
        QFile backupFile(backup);
        if (!backupFile.open(QIODevice::WriteOnly) || backupFile.write("a backup") != 8)
            qFatal("cannot make a backup file");
    }

    ProgramRun run(const QStringList& arguments) const
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, out.path());
        program.setProcessEnvironment(environment);
        // A relative name the program would make lands among the outputs.
        program.setWorkingDirectory(out.path());
        program.start(QString::fromUtf8(VELMORA_PROGRAM), arguments + QStringList{u"--database"_s, database});
        ProgramRun result;
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            return result;
        }
        result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.out = QString::fromUtf8(program.readAllStandardOutput());
        result.err = QString::fromUtf8(program.readAllStandardError());
        return result;
    }
};

// Every command that writes a file the user names, with OUT where the name goes.
QList<std::pair<const char*, QStringList>> outputCommands()
{
    const QStringList pay{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2012-05"_s, u"--output"_s, u"OUT"_s};
    const QStringList records{u"export"_s, u"--month"_s, u"2012-05"_s, u"--output"_s, u"OUT"_s, u"--format"_s};
    const QStringList overview{u"export"_s, u"--overview"_s, u"--month"_s, u"2012-05"_s, u"--output"_s, u"OUT"_s,
                               u"--format"_s};
    return {
        {"export csv", records + QStringList{u"csv"_s}},
        {"export xlsx", records + QStringList{u"xlsx"_s}},
        {"export pdf", records + QStringList{u"pdf"_s}},
        {"overview csv", overview + QStringList{u"csv"_s}},
        {"overview xlsx", overview + QStringList{u"xlsx"_s}},
        {"overview pdf", overview + QStringList{u"pdf"_s}},
        {"pay text", pay},
        {"pay csv", pay + QStringList{u"--format"_s, u"csv"_s}},
        {"pay xlsx", pay + QStringList{u"--format"_s, u"xlsx"_s}},
        {"pay pdf", pay + QStringList{u"--format"_s, u"pdf"_s}},
        {"backup", {u"backup"_s, u"--output"_s, u"OUT"_s}},
    };
}

} // namespace

class TestOutputs : public QObject {
    Q_OBJECT

private slots:
    // No output replaces the database, its companions, its key or a backup, nor
    // writes through a link, onto a device or into a FIFO: exit 1, one line,
    // nothing written, the thing at the path as it was.
    void refusedTargetsStayAsTheyWere_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target");
        // Every kind of target with one command; with the others, one of the
        // program's files and one link, which shows that they check at all
        // (the check is one and the same).
        const char* targets[] = {"database", "wal", "shm", "ini", "backup", "link", "fifo", "device"};
        for (const auto& [command, arguments] : outputCommands()) {
            const bool everyTarget = QByteArrayView(command) == "export csv";
            for (const char* target : targets) {
                const QByteArrayView kind(target);
                if (everyTarget || kind == "database" || (kind == "link" && QByteArrayView(command) != "backup") ||
                    (kind == "fifo" && QByteArrayView(command) == "backup"))
                    QTest::addRow("%s to the %s", command, target) << arguments << QString::fromLatin1(target);
            }
        }
    }
    void refusedTargetsStayAsTheyWere()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        OutputFixture f;
        const QString victim = f.out.path() + u"/victim.txt"_s;
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly) && victimFile.write("keep me") == 7);
        victimFile.close();
        const QByteArray victimDigest = digestOf(victim);

        QString path;
        if (target == u"database"_s) {
            path = f.database;
        } else if (target == u"wal"_s || target == u"shm"_s) {
            path = f.database + u'-' + target;
            // The companions exist while a program has the file open; here they
            // are made as empty files of their own.
            QFile companion(path);
            QVERIFY(companion.exists() || companion.open(QIODevice::WriteOnly));
        } else if (target == u"ini"_s) {
            path = f.folder + u"/Velmora.ini"_s;
        } else if (target == u"backup"_s) {
            path = f.backup;
        } else if (target == u"link"_s) {
            path = f.out.path() + u"/link.out"_s;
            QVERIFY(QFile::link(victim, path));
        } else if (target == u"fifo"_s) {
            path = f.out.path() + u"/fifo.out"_s;
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // A device of our own when allowed (root), else the system's: a
            // user without rights could not replace that one anyway.
            path = f.out.path() + u"/null.out"_s;
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                path = u"/dev/null"_s;
        }
        const QString kind = kindOf(path);
        // Only plain files are read back: opening a FIFO would wait for a writer,
        // and the engine of the command itself works in the -wal and -shm.
        const bool comparable = kind == u"file"_s && target != u"wal"_s && target != u"shm"_s;
        const QByteArray before = comparable ? digestOf(path) : QByteArray();
        const QByteArray databaseBefore = digestOf(f.database);
        const QStringList outputsBefore = QDir(f.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

        arguments.replaceInStrings(u"OUT"_s, path);
        const ProgramRun result = f.run(arguments);
        QVERIFY2(result.exitCode == 1, qPrintable(u"exit %1: %2"_s.arg(result.exitCode).arg(result.err)));
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.contains(QDir::toNativeSeparators(path)) || result.err.contains(QFileInfo(path).fileName()),
                 qPrintable(result.err));
        QCOMPARE(kindOf(path), kind);
        if (comparable)
            QCOMPARE(digestOf(path), before);
        QCOMPARE(digestOf(victim), victimDigest);
        QCOMPARE(digestOf(f.database), databaseBefore);
        QCOMPARE(QDir(f.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 outputsBefore);
    }

    // "--output -" writes text and CSV to standard output and is refused for
    // the other formats; a repeated --format is refused, never the last one
    // silently taken; a file that cannot be written is said once, with one
    // full stop at most between sentences. No file is made in any of these.
    void standardOutputRepeatsAndFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told"); // in what is written (exit 0) or in the one error line
        for (const auto& [command, arguments] : outputCommands()) {
            const QByteArrayView name(command);
            const bool text = name.endsWith("csv") || name == "pay text";
            QTest::addRow("%s to -", command)
                << arguments << u"-"_s << (text ? 0 : 2) << (text ? u"小张"_s : u"标准输出"_s);
            if (name == "backup") // makes the folder it is given
                continue;
            QTest::addRow("%s into a missing folder", command)
                << arguments << u"MISSING/out"_s << 1 << u"无法写入文件"_s;
            const QStringList twice = arguments.contains(u"--format"_s)
                                          ? arguments + QStringList{u"--format"_s, u"csv"_s}
                                          : arguments + QStringList{u"--format"_s, u"text"_s, u"--format"_s, u"csv"_s};
            QTest::addRow("%s with --format twice", command) << twice << u"OUT"_s << 2 << u"--format 只能给一次"_s;
        }
    }
    void standardOutputRepeatsAndFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        OutputFixture f;
        output.replace(u"MISSING"_s, f.out.path() + u"/missing"_s);
        output.replace(u"OUT"_s, f.out.path() + u"/out.file"_s);
        arguments.replaceInStrings(u"OUT"_s, output);
        const QStringList outputsBefore =
            QDir(f.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const ProgramRun result = f.run(arguments);
        QVERIFY2(result.exitCode == exitCode, qPrintable(u"exit %1: %2"_s.arg(result.exitCode).arg(result.err)));
        if (exitCode == 0) {
            QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
            QVERIFY2(result.out.contains(told), qPrintable(result.out));
        } else {
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY2(result.err.contains(told), qPrintable(result.err));
            QVERIFY2(result.err.count(u"无法写入文件"_s) <= 1, qPrintable(result.err));
            QVERIFY2(!result.err.contains(u"。。"_s), qPrintable(result.err));
        }
        QCOMPARE(QDir(f.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 outputsBefore);
    }

    // An existing file of our own is replaced and keeps its permissions.
    void replacedFileKeepsItsMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        for (const auto& [command, arguments] : outputCommands()) {
            if (QString::fromLatin1(command) != u"backup"_s) // a backup never replaces a file
                QTest::addRow("%s", command) << arguments;
        }
    }
    void replacedFileKeepsItsMode()
    {
        QFETCH(QStringList, arguments);
        OutputFixture f;
        const QString path = f.out.path() + u"/mine.out"_s;
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        const QByteArray oldDigest = digestOf(path);
        arguments.replaceInStrings(u"OUT"_s, path);
        const ProgramRun result = f.run(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(digestOf(path) != oldDigest);
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0640);
    }

    // A file of another user is not taken over by a program run as root (run by
    // anyone else, the file is the user's own and is replaced).
    void anotherUsersFileIsRefused()
    {
        OutputFixture f;
        const QString path = f.out.path() + u"/theirs.csv"_s;
        QFile theirs(path);
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write("theirs") == 6);
        theirs.close();
        const QByteArray theirsDigest = digestOf(path);
        const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), other, gid_t(-1)), 0);
        const ProgramRun result =
            f.run({u"export"_s, u"--format"_s, u"csv"_s, u"--month"_s, u"2012-05"_s, u"--output"_s, path});
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_uid, other);
        if (::geteuid() == 0) {
            QVERIFY2(result.exitCode == 1, qPrintable(result.err));
            QCOMPARE(digestOf(path), theirsDigest);
        } else {
            QVERIFY2(result.exitCode == 0, qPrintable(result.err)); // our own file is replaced
        }
    }
};

QTEST_GUILESS_MAIN(TestOutputs)
#include "tst_outputs.moc"
