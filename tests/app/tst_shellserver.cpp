/*
 * Tests how the shell starts when its settings name a PostgreSQL server. One server runs for the
 * whole test case. Each test writes its own settings into fresh test folders and builds a Shell
 * over them with scripted dialogs and a fixed clock. One test checks that an unreachable server
 * gives one message and no local file; the other checks that a change written over a second
 * connection reaches the shell.
 */
#include "app/shell.h"
#include "fixedclock.h"
#include "pgtestserver.h"
#include "scripteddialogs.h"
#include "testdatabase.h"
#include "testfolders.h"

#include "store/changewatch.h"
#include "store/dayrecords.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Creates the settings folder, then writes a database section that holds only the connection
// string. Returns true only if the file opened and every byte was written.
bool writeSettings(const TestFolders& folders, const QString& conninfo)
{
    const QString path = settingsFilePath(folders.folders());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray text = "[database]\nserver=" + conninfo.toUtf8() + "\n";
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// The program's start with its data on a PostgreSQL server named in Velmora.ini.
class TestShellServer : public QObject {
    Q_OBJECT
private:
    // Created once in initTestCase and shared by both tests; reset in cleanupTestCase so the
    // server stops after the last test.
    std::unique_ptr<PgTestServer> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void unreachableServerIsToldOnceAndNoFileIsOpened()
    {
        TestFolders folders;
        // The socket folder does not exist, so start() must fail. The single message must name
        // both the host and the database.
        QVERIFY(writeSettings(folders, u"host=/nonexistent/velmora-pg port=5999 dbname=agency"_s));
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        Shell shell(folders.folders(), dialogs, clock);
        QVERIFY(!shell.start());
        QVERIFY(!shell.database().isConnected());
        const QStringList messages = dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).contains(u"/nonexistent/velmora-pg"_s) && messages.at(0).contains(u"agency"_s),
                 qPrintable(messages.at(0)));
        // A failed server start must not fall back to creating a local database file.
        QVERIFY(!QFile::exists(folders.databasePath()));
    }

    void startsOnTheServerAndFollowsAnotherPc()
    {
        QString error;
        QVERIFY2(m_server->createDatabase(u"office"_s, &error), qPrintable(error));
        const QString conninfo = m_server->conninfo(u"office"_s);
        {
            PgConnection connection;
            QVERIFY2(connection.open(conninfo, &error), qPrintable(error));
            QCOMPARE(pgschema::initialise(connection, builtinAdminPasswordHash(), schema::builtinNewFileTexts(), &error),
                     pgschema::InitOutcome::Done);
        }
        TestFolders folders;
        QVERIFY(writeSettings(folders, conninfo));
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        Shell shell(folders.folders(), dialogs, clock);
        QVERIFY(shell.start());
        QCOMPARE(dialogs.messages(), QStringList());
        QVERIFY(shell.database().isServer());
        QVERIFY(!QFile::exists(folders.databasePath()));

        // The write goes through a separate Database, so the shell can learn of it only through
        // the watcher's changedElsewhere signal.
        ChangeWatcher watcher(shell.database(), 100);
        QSignalSpy changed(&watcher, &ChangeWatcher::changedElsewhere);
        Database otherPc;
        QVERIFY2(otherPc.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY(writeDayStatus(otherPc, u"张三"_s, u"2024/03/10"_s, u"5"_s, u"2024-03-10 09:00:00"_s, false));
        // QTRY_VERIFY keeps the event loop running while it polls, which gives the watcher time to
        // notice the write.
        QTRY_VERIFY(changed.count() > 0);
        QCOMPARE(readStoredDay(shell.database(), u"张三"_s, u"2024/03/10"_s)->status, u"5"_s);
    }
};

QTEST_MAIN(TestShellServer)
#include "tst_shellserver.moc"
