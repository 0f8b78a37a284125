// The whole program started on damaged or foreign database files, and with
// folders that cannot be written: it opens its window, says once what is wrong
// with which file or folder, and never writes over the file.
#include "apptestfixture.h"
#include "damagedfiles.h"
#include "testdatabase.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestDamagedFiles : public QObject {
    Q_OBJECT
private slots:
    void programStartsSaysOnceAndKeepsTheFile_data() { addDamagedFileRows(); }
    void programStartsSaysOnceAndKeepsTheFile()
    {
        QFETCH(QString, kind);
        AppTestFixture app;
        const QString path = app.folders.databasePath();
        QVERIFY(makeDamagedFile(kind, path));
        const QByteArray before = fileBytes(path);

        app.start();
        QVERIFY(app.window->isVisible());
        // The user may still click around: nothing shows an error again.
        app.window->setSelectedName(u"小张"_s);
        app.window->setSelectedName(QString());

        const QStringList messages = app.dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(path), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(u"文件未作任何改动"_s), qPrintable(messages.first()));
        app.window.reset();
        QCOMPARE(fileBytes(path), before);
    }

    void programFolderThatCannotBeWrittenKeepsDataInTheUserFolder()
    {
        AppTestFixture app;
        // The program folder is not there and cannot be made; the data goes to the user's folder.
        QDir(app.folders.root()).rmdir(u"program"_s);
        QVERIFY(writeWholeFile(app.folders.root() + u"program"_s, "a file where the folder should be"));
        SystemFolders folders = app.folders.folders();
        QCOMPARE(databaseFilePath(folders), folders.userDataFolder + u"/Velmora/Velmora.dat"_s);
        Shell shell(folders, app.dialogs, app.clock);
        QVERIFY(shell.start());
        QVERIFY(QFile::exists(folders.userDataFolder + u"/Velmora/Velmora.dat"_s));
        QVERIFY(app.dialogs.messages().isEmpty());
    }

    void noWritableFolderIsNamedInOneMessage()
    {
        AppTestFixture app;
        SystemFolders folders = app.folders.folders();
        // Neither the program folder nor the user's data folder can hold a file.
        folders.programFolder = app.folders.root() + u"blocked/program"_s;
        folders.userDataFolder = app.folders.root() + u"blocked/data"_s;
        QVERIFY(writeWholeFile(app.folders.root() + u"blocked"_s, "not a folder"));
        Shell shell(folders, app.dialogs, app.clock);
        QVERIFY(!shell.start());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(app.folders.root() + u"blocked/data/Velmora"_s),
                 qPrintable(app.dialogs.messages().first()));
        // The working files fall back to the temporary folder.
        QCOMPARE(shell.context().dataFolder, folders.tempFolder + u"/Orvane/Velmora/"_s);
        MainWindow window(shell.context());
        window.initialize();
        QCOMPARE(app.dialogs.messages().size(), 1);
    }
};

QTEST_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
