// The whole program started on damaged or foreign database files, and with
// folders that cannot be written: it opens its window, says once what is wrong
// with which file or folder, and never writes over the file.
#include "apptestfixture.h"
#include "testdatabase.h"
#include "store/schema.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void makeSqliteFile(const QString& path, const QString& key, const QStringList& statements)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    if (!key.isEmpty()) {
        const QByteArray utf8 = key.toUtf8();
        sqlite3_key(db, utf8.constData(), int(utf8.size()));
    }
    for (const QString& sql : statements)
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A file made as the kind says, at the path the program will open.
void makeDamagedFile(const QString& kind, const QString& path)
{
    if (kind == u"zero bytes"_s) {
        writeFile(path, {});
    } else if (kind == u"random bytes"_s) {
        QByteArray bytes(40000, Qt::Uninitialized);
        QRandomGenerator rng(99);
        for (char& b : bytes)
            b = char(rng.bounded(256));
        writeFile(path, bytes);
    } else if (kind == u"truncated"_s) {
        QString error;
        Database::createIfMissing(path, u"470586"_s, builtinAdminPasswordHash(), &error);
        writeFile(path, fileBytes(path).left(3000));
    } else if (kind == u"another password"_s) {
        QString error;
        Database::createIfMissing(path, u"someone else's key"_s, builtinAdminPasswordHash(), &error);
    } else if (kind == u"plain sqlite"_s) {
        makeSqliteFile(path, {}, schema::createStatements(builtinAdminPasswordHash()));
    } else if (kind == u"missing column"_s) {
        QStringList statements = schema::createStatements(builtinAdminPasswordHash());
        statements.replaceInStrings(u"myinfo TEXT, "_s, QString());
        makeSqliteFile(path, u"470586"_s, statements);
    }
}

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT
private slots:
    void programStartsSaysOnceAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"zero bytes", "random bytes", "truncated", "another password", "plain sqlite", "missing column"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void programStartsSaysOnceAndKeepsTheFile()
    {
        QFETCH(QString, kind);
        AppTestFixture app;
        const QString path = app.folders.databasePath();
        makeDamagedFile(kind, path);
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
        writeFile(app.folders.root() + u"program"_s, "a file where the folder should be");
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
        writeFile(app.folders.root() + u"blocked"_s, "not a folder");
        Shell shell(folders, app.dialogs, app.clock);
        QVERIFY(!shell.start());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(app.folders.root() + u"blocked/data/Velmora"_s),
                 qPrintable(app.dialogs.messages().first()));
        // The working files fall back to the temporary folder.
        QCOMPARE(shell.context().dataFolder, fallbackBaseFolder(folders) + u"Velmora/"_s);
        MainWindow window(shell.context());
        window.initialize();
        QCOMPARE(app.dialogs.messages().size(), 1);
    }
};

QTEST_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
