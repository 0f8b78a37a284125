/*
 * Tests the backup window and the daily backup when the database is on a PostgreSQL test server
 * instead of a local file. Each test asks filledDatabase for a fresh server database holding three
 * names and three records, plus a new login role in a chosen group, and works through that role's
 * connection string; the superuser string is used to read or change the server directly. A fixed
 * clock sets backup timestamps, and scripted dialogs record every message and supply queued
 * answers, so no prompt blocks. Backups are read back through listBackups and a read-only Database
 * opened with the test key, and compared with what the server holds.
 */
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "backup/backupfiles.h"
#include "backup/backupwindow.h"
#include "backup/dailybackup.h"
#include "fixedclock.h"
#include "pgtestserver.h"
#include "roster/namelist.h"
#include "scripteddialogs.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"
#include "testdatabasekey.h"
#include "welcome/welcomepanel.h"

#include <QFile>
#include <QLabel>

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// What the server's tables hold, one line a table, independent of row order.
QStringList serverState(PgConnection& server)
{
    QStringList state;
    // For each schema table this yields "name:count hash", where the hash is md5 over every row
    // cast to text and sorted by that text. Two states are then equal exactly when the rows match,
    // whatever their physical order. An empty table gives "0 " because coalesce turns the NULL md5
    // into an empty string.
    for (const pgschema::TableShape& table : pgschema::tables())
        state << table.name + u":"_s +
                     server
                         .queryValue(u"SELECT count(*) || ' ' || coalesce(md5(string_agg(t::text, ',' ORDER BY "
                                     u"t::text)), '') FROM %1 t"_s.arg(table.name))
                         .toString();
    return state;
}

} // namespace

class TestServerBackupWindow : public QObject {
    Q_OBJECT
private:
    // Started once in initTestCase and kept for every test; each test makes its own database on
    // it.
    std::unique_ptr<PgTestServer> m_server;
    // Counters that keep database and role names unique across tests: the first call makes window1
    // and person1, the second window2 and person2.
    int m_databases = 0;
    int m_roles = 0;

    // A new initialised database with three people and their records; its
    // connection string for a new login role of `group`, and *owner's for the
    // superuser.
    QString filledDatabase(const QString& group, QString* owner)
    {
        const QString name = u"window%1"_s.arg(++m_databases);
        QString error;
        QString message;
        PgConnection connection;
        const QString role = u"person%1"_s.arg(++m_roles);
        // The || chain stops at the first failing step, and each step needs the one before it. The
        // UPDATE stores the three names with CRLF separators and a trailing CRLF. The INSERT gives
        // the records a NULL note, a text note and an empty note, so all three forms reach the
        // backup.
        if (!m_server->createDatabase(name, &error) || !connection.open(m_server->conninfo(name), &error) ||
            pgschema::initialise(connection, hashPassword(initialAdminPassword()), schema::builtinNewFileTexts(),
                                 &message) != pgschema::InitOutcome::Done ||
            !connection.execute(u"UPDATE namess SET namelists = E'小张\\r\\n小王\\r\\nXIAO\\r\\n'; "
                                u"INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES "
                                u"('小张', '2024/03/01', '1', NULL), ('小王', '2024/03/01', '2', '代班'), "
                                u"('XIAO', '2024/03/02', '8', '')"_s) ||
            !m_server->createLoginRole(role, {group}, &error)) {
            // Any of the three error sources may hold the reason, so all are printed. *owner is
            // left untouched and the empty return fails the caller's QVERIFY.
            qWarning("%s %s %s", qPrintable(error), qPrintable(message), qPrintable(connection.lastError()));
            return {};
        }
        *owner = m_server->conninfo(name);
        // Logging in as the new role applies the group's rights; *owner keeps the superuser login
        // for direct checks.
        return m_server->conninfo(name, role);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        // problem() explains why the server did not start; a failure here stops the test functions
        // from running.
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    // "立即备份" on a server writes a keyed file of the server's data, listed
    // with its people and records like any backup; a clerk may take one.
    void backupNowWritesAFileOfTheServersData()
    {
        QString owner;
        const QString conninfo = filledDatabase(u"velmora_clerk"_s, &owner);
        QVERIFY(!conninfo.isEmpty());
        Database database;
        QString error;
        QVERIFY2(database.connectServer(conninfo, &error), qPrintable(error));
        QTemporaryDir folder;
        const QString backups = folder.filePath(u"Velmora-backups"_s);
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        ScriptedDialogs dialogs;
        // The window has no parent, so the unique_ptr on the next line deletes it when the test
        // returns.
        auto* window = new BackupWindow(database, kTestDatabaseKey, backups, clock, dialogs, nullptr);
        const std::unique_ptr<BackupWindow> closer(window);
        // The backup folder does not exist yet, so the list starts empty.
        QCOMPARE(window->list()->rowCount(), 0);

        window->backupNow();
        // Any message means the backup reported a problem; the messages are printed when this
        // fails.
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join(u'\n')));
        QCOMPARE(window->list()->rowCount(), 1);
        // The people and record counts are filled in later in the background, so this polls for up
        // to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(window->counted(), 10000);
        // Column 0 is the fixed clock's time. Columns 1 and 2 are the counts of names and records,
        // 3 each from filledDatabase.
        QCOMPARE(window->list()->item(0, 0)->text(), u"2024-03-05 09:30:00"_s);
        QCOMPARE(window->list()->item(0, 1)->text(), u"3"_s);
        QCOMPARE(window->list()->item(0, 2)->text(), u"3"_s);

        const QList<BackupEntry> listed = listBackups(backups);
        QCOMPARE(listed.size(), 1);
        Database copy;
        QVERIFY2(copy.connectReadOnly(listed.first().path, kTestDatabaseKey, &error), qPrintable(error));
        // The backup file, opened with the same key, holds the same name list as the server.
        QCOMPARE(namesOf(readNameList(copy)), namesOf(readNameList(database)));
    }

    // The day's automatic backup on a server: at the first start of the day,
    // in the background, into this PC's backup folder under the keeping rule;
    // once a day, and none at close.
    void dailyBackupOfTheServer()
    {
        QString owner;
        const QString conninfo = filledDatabase(u"velmora_clerk"_s, &owner);
        QVERIFY(!conninfo.isEmpty());
        QTemporaryDir folder;
        const QString backups = folder.filePath(u"Velmora-backups"_s);
        QVERIFY(QDir().mkpath(backups));
        // Two copies of the day before: only the later stays as that day's.
        for (const QTime& at : {QTime(7, 0), QTime(8, 0)}) {
            // Two empty files named for 4 March at 7:00 and 8:00. Only their names count here,
            // since the keeping rule works on the times that listBackups reads from them.
            QFile old(backups + u'/' + backupFileName(QDateTime(QDate(2024, 3, 4), at)));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        ScriptedDialogs dialogs;
        const std::unique_ptr<DailyBackup> daily =
            DailyBackup::forServer(conninfo, kTestDatabaseKey, backups, clock, dialogs);
        // No backup of 5 March exists yet, so one is due at start.
        QVERIFY(daily->dueAtStart());
        QSignalSpy finished(daily.get(), &DailyBackup::finished);
        QVERIFY(daily->startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // The signal's first argument reports success; on failure the dialogs' messages show why.
        QVERIFY2(finished.first().first().toBool(), qPrintable(dialogs.messages().join(u'\n')));

        const QList<BackupEntry> listed = listBackups(backups);
        // Today's copy plus the 8:00 copy of 4 March; the 7:00 copy was removed. The list runs
        // newest first.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().taken, clock.now());
        QCOMPARE(listed.last().taken, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
        Database copy;
        QString error;
        QVERIFY2(copy.connectReadOnly(listed.first().path, kTestDatabaseKey, &error), qPrintable(error));
        QCOMPARE(namesOf(readNameList(copy)), (QStringList{u"小张"_s, u"小王"_s, u"XIAO"_s}));
        // Once today's copy exists, neither start nor close is due, so finishAtClose adds no third
        // file.
        QVERIFY(!daily->dueAtStart());
        QVERIFY(!daily->startIfDue());
        QVERIFY(!daily->dueAtClose());
        daily->finishAtClose();
        QCOMPARE(listBackups(backups).size(), 2);
    }

    // The program started on a server named in Velmora.ini: the day's backup
    // runs once the window is shown, and the window reached from the welcome
    // panel backs up into the same folder, beside that Velmora.ini.
    void theProgramOnAServerBacksUpBesideItsSettings()
    {
        QString owner;
        const QString conninfo = filledDatabase(u"velmora_clerk"_s, &owner);
        QVERIFY(!conninfo.isEmpty());
        AppTestFixture app(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        const QString settings = settingsFilePath(app.folders.folders());
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QFile ini(settings);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Writes a settings file whose [database] section holds the key and the server connection
        // string, so start() opens the server.
        ini.write("[database]\npassword=" + kTestDatabaseKey.toUtf8() + "\nserver=" + conninfo.toUtf8() + "\n");
        ini.close();
        app.start();
        QVERIFY(app.database().isServer());
        // Backups are expected in a folder beside the settings file, not in the working directory.
        const QString backups = QFileInfo(settings).absolutePath() + u"/Velmora-backups"_s;

        // The day's backup begins only once the main window has been shown.
        app.shell.afterWindowShown(*app.window);
        QTRY_COMPARE_WITH_TIMEOUT(listBackups(backups).size(), 1, 20000);
        QCOMPARE(listBackups(backups).first().taken, app.clock.now());

        // Unlocks the main window; the backup link is then checked to be enabled.
        app.window->unlockMainWindow();
        QWidget* link = app.find(WelcomePanel::backupLinkName());
        QVERIFY(link && link->isEnabled());
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
        BackupWindow* window = app.window->backupWindow();
        QVERIFY(window);
        QTRY_COMPARE(window->list()->rowCount(), 1);
        // A later time on the same day, so the new copy and the 9:30 one fall under the same day's
        // keeping rule.
        app.clock.set(QDateTime(QDate(2024, 3, 5), QTime(11, 0)));
        window->backupNow();
        QVERIFY2(app.dialogs.messages().isEmpty(), qPrintable(app.dialogs.messages().join(u'\n')));
        // The same folder and keeping rule: the day's newest copy replaces the morning's.
        QCOMPARE(listBackups(backups).size(), 1);
        QCOMPARE(listBackups(backups).first().taken, app.clock.now());
        QCOMPARE(window->list()->rowCount(), 1);
        QCOMPARE(window->list()->item(0, 0)->text(), u"2024-03-05 11:00:00"_s);
        // Nothing was made where the program happened to be started.
        QVERIFY(!QFileInfo::exists(u"Velmora-backups"_s));
        // The day already has its copy, so closing adds nothing.
        app.shell.finishBackups();
        QCOMPARE(listBackups(backups).size(), 1);
    }

    // A server that cannot be reached: told once, and nothing in the folder.
    void dailyBackupOfAnUnreachableServerIsTold()
    {
        QTemporaryDir folder;
        const QString backups = folder.filePath(u"Velmora-backups"_s);
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        ScriptedDialogs dialogs;
        const std::unique_ptr<DailyBackup> daily = DailyBackup::forServer(
            u"host=/nonexistent/velmora-pg port=5999 dbname=agency"_s, kTestDatabaseKey, backups, clock, dialogs);
        QSignalSpy finished(daily.get(), &DailyBackup::finished);
        QVERIFY(daily->startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!finished.first().first().toBool());
        // Exactly one message, naming the server so the user can see which one failed.
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().first().contains(u"/nonexistent/velmora-pg"_s),
                 qPrintable(dialogs.messages().first()));
        QCOMPARE(listBackups(backups).size(), 0);
        // No file at all, hidden ones included, so a failed attempt leaves nothing partly written.
        QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // "恢复所选" on a server: a clerk is told at once that only an
    // administrator may; an administrator is asked, and the server then holds
    // the backup's data, what it held kept as a new backup.
    void restoreOnAServer_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("restores");
        // The clerk's answer is never used because the clerk is never asked.
        QTest::newRow("clerk") << u"velmora_clerk"_s << true << false;
        QTest::newRow("administrator says no") << u"velmora_admin"_s << false << false;
        QTest::newRow("administrator says yes") << u"velmora_admin"_s << true << true;
    }
    void restoreOnAServer()
    {
        QFETCH(QString, group);
        QFETCH(bool, answer);
        QFETCH(bool, restores);
        QString owner;
        // The group decides whether the role may restore.
        const QString conninfo = filledDatabase(group, &owner);
        QVERIFY(!conninfo.isEmpty());
        PgConnection server;
        QString error;
        QVERIFY2(server.open(owner, &error), qPrintable(error));
        // Read through the superuser connection, so it does not depend on the role's rights.
        const QStringList atBackup = serverState(server);

        Database database;
        QVERIFY2(database.connectServer(conninfo, &error), qPrintable(error));
        QTemporaryDir folder;
        const QString backups = folder.filePath(u"Velmora-backups"_s);
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        ScriptedDialogs dialogs;
        auto* window = new BackupWindow(database, kTestDatabaseKey, backups, clock, dialogs, nullptr);
        const std::unique_ptr<BackupWindow> closer(window);
        QSignalSpy restored(window, &BackupWindow::restored);
        // This 9:30 copy holds the state in atBackup.
        window->backupNow();
        QCOMPARE(window->list()->rowCount(), 1);

        // Changes the server after the backup by adding a record and a name, so a restore can be
        // told from no restore.
        QVERIFY(server.execute(u"INSERT INTO who (myname, mydate, myinfo) VALUES ('小王', '2024/03/04', '3'); "
                               u"UPDATE namess SET namelists = namelists || E'李四\\r\\n'"_s));
        const QStringList changed = serverState(server);
        // Moves the clock so that a copy of the current data taken before restoring gets a name
        // different from the 9:30 copy.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Only used if the window asks; otherwise it stays queued.
        dialogs.queueAnswer(answer);
        window->list()->selectRow(0);
        QVERIFY(window->restoreButton()->isEnabled());
        QTest::mouseClick(window->restoreButton(), Qt::LeftButton);

        const bool clerk = group == u"velmora_clerk"_s;
        const bool asked = std::any_of(dialogs.shown().cbegin(), dialogs.shown().cend(),
                                       [](const ScriptedDialogs::Shown& shown) { return shown.kind == u"ask"_s; });
        QCOMPARE(asked, !clerk);
        if (clerk) {
            QCOMPARE(dialogs.messages().size(), 1);
            QVERIFY2(dialogs.messages().constFirst().contains(u"velmora_admin"_s),
                     qPrintable(dialogs.messages().constFirst()));
        }
        QCOMPARE(restored.size(), restores ? 1 : 0);
        // A restore brings back the backup's state; otherwise the server keeps the changed rows.
        QCOMPARE(serverState(server), restores ? atBackup : changed);
        // The data the server held is kept before it is replaced.
        QCOMPARE(listBackups(backups).size(), restores ? 2 : 1);
        QCOMPARE(window->list()->rowCount(), restores ? 2 : 1);
        if (restores) {
            // The window's own connection sees the restored names.
            QCOMPARE(namesOf(readNameList(database)), (QStringList{u"小张"_s, u"小王"_s, u"XIAO"_s}));
            Database kept;
            // The newest entry is the copy taken before restoring, so it holds the name added
            // after the backup.
            QVERIFY2(kept.connectReadOnly(listBackups(backups).first().path, kTestDatabaseKey, &error),
                     qPrintable(error));
            QVERIFY(namesOf(readNameList(kept)).contains(u"李四"_s));
        }
    }
};

} // namespace velmora

QTEST_MAIN(velmora::TestServerBackupWindow)
#include "tst_serverbackupwindow.moc"
