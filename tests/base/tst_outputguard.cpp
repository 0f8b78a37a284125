// The check before every output: the program's own files under any name, and
// what may lie at an output path.
#include "base/outputguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Creates or truncates the file and writes one byte; true only if both steps succeed.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestOutputGuard : public QObject {
    Q_OBJECT
private slots:
    // The protected set outlives a test, so it is cleared after each one to keep rows from
    // affecting each other.
    void cleanup() { forgetProtectedFiles(); }

    void protectedUnderAnyName_data()
    {
        QTest::addColumn<QString>("path"); // DATA is the data folder, OUT another folder
        QTest::addColumn<bool>("isProtected");
        QTest::newRow("the database") << u"DATA/Velmora.dat"_s << true;
        QTest::newRow("its log") << u"DATA/Velmora.dat-wal"_s << true;
        QTest::newRow("its shared memory") << u"DATA/Velmora.dat-shm"_s << true;
        QTest::newRow("its journal") << u"DATA/Velmora.dat-journal"_s << true;
        QTest::newRow("the settings") << u"DATA/Velmora.ini"_s << true;
        // Goes out of the data folder and back in through "..", then adds a "." step; it still
        // names the protected database.
        QTest::newRow("another spelling") << u"DATA/../data/./Velmora.dat"_s << true;
        QTest::newRow("through a linked folder") << u"OUT/datalink/Velmora.ini"_s << true;
        QTest::newRow("a link to it") << u"OUT/link.csv"_s << true;
        QTest::newRow("a hard link to it") << u"OUT/hard.csv"_s << true;
        QTest::newRow("a backup") << u"DATA/backup/Velmora-20120507-120000.dat"_s << true;
        QTest::newRow("a new file in the backup folder") << u"DATA/backup/new.csv"_s << true;
        QTest::newRow("a file beside it") << u"DATA/export.csv"_s << false;
        QTest::newRow("a file elsewhere") << u"OUT/Velmora.dat"_s << false;
        // Shares a prefix with the backup folder but is not inside it, so the match must be by
        // whole folder, not by string prefix.
        QTest::newRow("a name that starts alike") << u"DATA/backup2/x.csv"_s << false;
    }
    void protectedUnderAnyName()
    {
        QFETCH(QString, path);
        QFETCH(bool, isProtected);
        QTemporaryDir root;
        const QString data = root.path() + u"/data"_s;
        const QString out = root.path() + u"/out"_s;
        QVERIFY(QDir(root.path()).mkpath(u"data/backup"_s) && QDir(root.path()).mkpath(u"out"_s));
        QVERIFY(touch(data + u"/Velmora.dat"_s) && touch(data + u"/Velmora.ini"_s));
        QVERIFY(touch(data + u"/backup/Velmora-20120507-120000.dat"_s));
        // A symbolic link to the whole data folder, so the settings file can be reached under
        // out/datalink.
        QVERIFY(QFile::link(data, out + u"/datalink"_s));
        QVERIFY(QFile::link(data + u"/Velmora.dat"_s, out + u"/link.csv"_s));
        // A hard link has no link marker at all, so protection must find the same file by
        // identity, not by path.
        QCOMPARE(::link(QFile::encodeName(data + u"/Velmora.dat"_s).constData(),
                        QFile::encodeName(out + u"/hard.csv"_s).constData()),
                 0);
        // Fills in the real folders for the placeholders in the data rows.
        path.replace(u"DATA"_s, data).replace(u"OUT"_s, out);

        QVERIFY(!isProtectedFile(path)); // nothing is protected before a database is open
        protectDatabaseFiles(data + u"/Velmora.dat"_s, data + u"/backup"_s);
        QCOMPARE(isProtectedFile(path), isProtected);
        QString reason;
        // Output is allowed only to a path that is neither protected nor a symbolic link; the link
        // row fails on both counts.
        QCOMPARE(outputPathAllowed(path, &reason), !isProtected && !QFileInfo(path).isSymLink());
        // A reason is given exactly when the path is refused.
        QCOMPARE(reason.isEmpty(), !isProtected && !QFileInfo(path).isSymLink());
    }

    void onlyRegularFilesOfOurOwn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("new file") << u"none"_s << true;
        QTest::newRow("our file") << u"file"_s << true;
        QTest::newRow("link to our file") << u"link"_s << false;
        QTest::newRow("dangling link") << u"dangling"_s << false;
        QTest::newRow("fifo") << u"fifo"_s << false;
        QTest::newRow("folder") << u"folder"_s << false;
        QTest::newRow("device") << u"device"_s << false;
    }
    void onlyRegularFilesOfOurOwn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, allowed);
        QTemporaryDir root;
        // The path is made into the kind of entry under test before it is checked.
        QString path = root.path() + u"/out.csv"_s;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(touch(root.path() + u"/target"_s));
        if (kind == u"file"_s)
            QVERIFY(touch(path));
        else if (kind == u"link"_s)
            QVERIFY(QFile::link(root.path() + u"/target"_s, path));
        else if (kind == u"dangling"_s)
            QVERIFY(QFile::link(root.path() + u"/none"_s, path));
        else if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == u"folder"_s)
            QVERIFY(QDir(root.path()).mkdir(u"out.csv"_s));
        else if (kind == u"device"_s)
            path = u"/dev/null"_s;
        QString reason;
        QCOMPARE(outputPathAllowed(path, &reason), allowed);
        QCOMPARE(reason.isEmpty(), allowed);
        // The reason is a single line, so it fits one message.
        QVERIFY(!reason.contains(u'\n'));
    }

    // Run as root, a file that belongs to someone else is left to its owner.
    void anotherUsersFile()
    {
        QTemporaryDir root;
        const QString path = root.path() + u"/theirs.csv"_s;
        QVERIFY(touch(path));
        // Only root can give a file to another user, so the refusal is tested only when running as
        // root.
        const bool root_ = ::geteuid() == 0;
        if (root_)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, gid_t(-1)), 0);
        // Not root: the file is our own and may be replaced.
        QCOMPARE(outputPathAllowed(path), !root_);
    }
};

QTEST_GUILESS_MAIN(TestOutputGuard)
#include "tst_outputguard.moc"
