/*
 * Tests the store's folder, settings and text-encoding helpers. It covers which option item each
 * number gives and the exact bytes of the notice file written beside the data folder. It also
 * checks how the data folder is prepared and where it falls back, and where the picture dialog
 * starts. Further tests check when the database and settings files sit beside the program, and how
 * GBK lengths and GB18030 round trips behave. TestFolders supplies a temporary root with a
 * SystemFolders set under it, which a test may change before calling the function under test.
 */
#include "store/folders.h"
#include "store/options.h"
#include "store/settings.h"
#include "store/textencoding.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestFolders_ : public QObject {
    Q_OBJECT
private slots:
    // Items are numbered from 1, so 0 and 13, which lies past the last item, both give an empty
    // string rather than failing.
    void optionItems_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("password") << kDatabaseKeyItem << kTestDatabaseKey;
        QTest::newRow("table") << kAttendanceTableItem << u"who"_s;
        QTest::newRow("delay") << kNoteDelayItem << u"100"_s;
        QTest::newRow("first") << 1 << u"每天"_s;
        QTest::newRow("past the end") << 13 << QString();
        QTest::newRow("zero") << 0 << QString();
    }
    void optionItems()
    {
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(optionItem(n), expected);
    }

    // The notice is checked as raw bytes: 84 of them, no UTF-8 byte order mark and a CRLF ending;
    // it is then decoded through GB18030 to the expected sentence.
    void noticeFileIsGbkWithoutBom()
    {
        const QByteArray bytes = noticeFileBytes();
        QCOMPARE(bytes.size(), 84);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(bytes.startsWith("\xB1\xBE")); // 本 in GBK
        QCOMPARE(decodeGb18030(bytes),
                 u"本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n"_s);
    }

    // prepareDataFolder returns the data folder with a trailing slash and writes the notice one
    // level above it; a second call returns the same folder and overwrites an edited notice with
    // the standard bytes.
    void freshDataFolderAndRewrittenNotice()
    {
        TestFolders test;
        const SystemFolders folders = test.folders();
        const QString dataFolder = prepareDataFolder(folders);
        QCOMPARE(dataFolder, folders.userDataFolder + u"/Orvane/Velmora/"_s);
        QVERIFY(QDir(dataFolder).exists());
        const QString notice = folders.userDataFolder + u"/Orvane/用户注意.txt"_s;
        QFile file(notice);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), noticeFileBytes());
        file.close();

        // The user changes the notice; the next start writes it again.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("changed");
        file.close();
        QCOMPARE(prepareDataFolder(folders), dataFolder);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), noticeFileBytes());
    }

    // A plain file at userDataFolder makes every folder below it impossible to create, which sends
    // prepareDataFolder to fallbackBaseFolder; no notice is written in that case.
    void unusableBaseFolderFallsBackToTemp()
    {
        TestFolders test;
        SystemFolders folders = test.folders();
        // A file where the user data folder should be: nothing can be created below it.
        folders.userDataFolder = test.root() + u"not-a-folder"_s;
        QFile blocker(folders.userDataFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const QString dataFolder = prepareDataFolder(folders);
        QCOMPARE(dataFolder, fallbackBaseFolder(folders) + u"Velmora/"_s);
        QVERIFY(QDir(dataFolder).exists());
        QVERIFY(!QFile::exists(fallbackBaseFolder(folders) + u"用户注意.txt"_s));
    }

    // Expected start folders are relative to the test root: the desktop when it exists, else home,
    // else the data folder passed in.
    void pictureDialogStartsInAnExistingFolder_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("expected"); // folder under the test root
        QTest::newRow("desktop") << true << true << u"Desktop/"_s;
        QTest::newRow("no desktop") << false << true << u"home/"_s;
        QTest::newRow("neither") << false << false << u"data/"_s;
    }
    void pictureDialogStartsInAnExistingFolder()
    {
        QFETCH(bool, desktop);
        QFETCH(bool, home);
        QFETCH(QString, expected);
        TestFolders test;
        SystemFolders folders = test.folders();
        if (!desktop)
            QVERIFY(QDir(folders.desktopFolder).removeRecursively());
        // Home points at a path under the root that exists only when the row creates it.
        folders.homeFolder = test.root() + u"home"_s;
        if (home)
            QVERIFY(QDir().mkpath(folders.homeFolder));
        QCOMPARE(pictureSaveFolder(folders, test.root() + u"data/"_s), test.root() + expected);
    }

    // With the test root as program folder, both files sit beside the program; with /usr/bin or a
    // folder that does not exist, they move under userDataFolder.
    void databaseBesideProgramOnlyWhenPortable()
    {
        TestFolders test;
        SystemFolders folders = test.folders();
        QCOMPARE(databaseFilePath(folders), folders.programFolder + u"/Velmora.dat"_s);
        QCOMPARE(settingsFilePath(folders), folders.programFolder + u"/Velmora.ini"_s);

        // An installed program: its folder belongs to the package manager.
        folders.programFolder = u"/usr/bin"_s;
        QCOMPARE(databaseFilePath(folders), folders.userDataFolder + u"/Velmora/Velmora.dat"_s);
        // A folder that cannot be written.
        folders.programFolder = test.root() + u"missing/deeper"_s;
        QVERIFY(!isPortableProgramFolder(folders.programFolder));
        QCOMPARE(settingsFilePath(folders), folders.userDataFolder + u"/Velmora/Velmora.ini"_s);
    }

    // The first Settings is scoped so that it is destroyed before the file is read; it gives the
    // test key as its default and writes it as a password entry, and a later setDatabasePassword
    // is seen by a fresh Settings on the same file.
    void settingsDefaultsAndStorage()
    {
        TestFolders test;
        const QString ini = test.root() + u"Velmora.ini"_s;
        {
            Settings settings(ini);
            QCOMPARE(settings.databaseKey(nullptr).value_or(QString()), kTestDatabaseKey);
            QVERIFY(settings.writeDefaults());
        }
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(QByteArray("password=" + kTestDatabaseKey.toLatin1())));
        Settings settings(ini);
        settings.setDatabasePassword(u"another"_s);
        QCOMPARE(Settings(ini).databaseKey(nullptr).value_or(QString()), u"another"_s);
    }

    // Lengths are counted as in GBK, one per ASCII character and two per other character; an emoji
    // outside the BMP also counts two, so A休假 gives 1+2+2=5.
    void gbkLengthCountsTwoForNonAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << u"ab"_s << 2;
        QTest::newRow("chinese") << u"休"_s << 2;
        QTest::newRow("mixed") << u"A休假"_s << 5;
        QTest::newRow("outside bmp") << u"😀"_s << 2;
    }
    void gbkLengthCountsTwoForNonAscii()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(gbkByteLength(text), length);
    }

    // Characters that GBK lacks, an emoji included, survive a GB18030 round trip, and characters
    // inside GBK encode to the same bytes in both encodings.
    void gb18030KeepsCharactersOutsideGbk()
    {
        const QString text = u"王镕 喆 😀 é"_s;
        QCOMPARE(decodeGb18030(encodeGb18030(text)), text);
        QCOMPARE(encodeGb18030(u"小张"_s), encodeGbk(u"小张"_s));
    }
};

QTEST_GUILESS_MAIN(TestFolders_)
#include "tst_folders.moc"
