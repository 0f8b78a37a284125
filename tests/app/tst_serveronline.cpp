#include "apptestfixture.h"
#include "pgtestserver.h"
#include "testdatabase.h"

#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daypopup.h"
#include "legend/legend.h"
#include "legend/legendlabel.h"
#include "legend/wincolour.h"
#include "roster/namelist.h"
#include "store/changewatch.h"
#include "store/connectionkeeper.h"
#include "store/dayrecords.h"
#include "store/pgconnection.h"
#include "store/pgengine.h"
#include "store/pgschema.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

bool writeSettings(const TestFolders& folders, const QString& conninfo)
{
    const QString path = settingsFilePath(folders.folders());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray text = "[database]\nserver=" + conninfo.toUtf8() + "\n";
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A program started on the server, unlocked, with `name` chosen (when given).
struct ServerProgram {
    AppTestFixture app;
    explicit ServerProgram(const QString& conninfo, const QString& name = {})
    {
        if (!writeSettings(app.folders, conninfo))
            qFatal("cannot write the settings file");
        app.start();
        if (!name.isEmpty())
            app.window->setSelectedName(name);
    }
    CalendarView* calendar() const { return app.window->calendar(); }
    DayCell* cell(int k) const { return calendar()->cell(k); }
    QListWidget* roster() const { return app.find<QListWidget>(u"超级列表框1"_s); }
    // Presses the day cell and chooses a status in the popup it opens.
    void mark(int k, int status) const
    {
        QTest::mousePress(cell(k), Qt::LeftButton, {}, QPoint(5, 5));
        DayPopup* popup = calendar()->popup();
        QVERIFY(popup && popup->isVisible());
        QTest::mousePress(popup->statusLabel(status), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Adds a name through the roster editor, as the user does.
    void addName(const QString& name)
    {
        app.find<QPushButton>(u"按钮3"_s)->click();
        QWidget* editor = app.window->findChild<QWidget*>(u"NameListEditor"_s);
        QVERIFY(editor);
        app.dialogs.queueInput(name);
        editor->findChild<QPushButton*>(u"按钮5"_s)->click();
        editor->close();
    }
    QStringList rosterNames() const
    {
        QStringList names;
        for (int row = 0; row < roster()->count(); ++row)
            names << roster()->item(row)->text();
        return names;
    }
};

const QColor kLeave = colourFromWinValue(8421631); // the built-in "请假", status 3

// A TCP port on this machine that takes connections (the system completes
// them) and never says a word: a server that does not answer.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 4) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; } // 0 when it could not listen

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace

// The windows of a program whose data is on a server: what they do when the
// connection drops and comes back, and two programs following each other.
class TestServerOnline : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    // A new database, initialised, holding the roster `names`.
    QString freshDatabase(const QString& names)
    {
        const QString name = u"office%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error))
            qFatal("%s", qPrintable(error));
        const QString conninfo = m_server->conninfo(name);
        Database db;
        PgConnection connection;
        if (!connection.open(conninfo, &error) ||
            pgschema::initialise(connection, builtinAdminPasswordHash(), schema::builtinNewFileTexts(), &error) !=
                pgschema::InitOutcome::Done)
            qFatal("%s", qPrintable(error));
        if (!db.connectServer(conninfo, &error) || !writeNameList(db, names))
            qFatal("cannot store the roster: %s", qPrintable(error));
        return conninfo;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }
    // A test that stopped the server leaves it running for the next.
    void cleanup()
    {
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
    }

    // The server's notification, not the next tick, tells the watcher of
    // another PC's commit: here the tick is an hour away.
    void aNotificationIsFollowedAtOnce()
    {
        const QString conninfo = freshDatabase(u"小张\r\n"_s);
        Database mine;
        Database otherPc;
        QString error;
        QVERIFY2(mine.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY2(otherPc.connectServer(conninfo, &error), qPrintable(error));
        ChangeWatcher watcher(mine, 3600 * 1000);
        QSignalSpy changed(&watcher, &ChangeWatcher::changedElsewhere);
        QVERIFY(writeDayStatus(otherPc, u"小张"_s, u"2024/03/10"_s, u"5"_s, u"2024-03-10 00:00:00"_s, false));
        QVERIFY(changed.wait(5000));
        QCOMPARE(changed.count(), 1);
        // Its own commits are no news.
        QVERIFY(writeDayStatus(mine, u"小张"_s, u"2024/03/11"_s, u"5"_s, u"2024-03-11 00:00:00"_s, false));
        QVERIFY(!changed.wait(300));
    }

    // The connection is cut while the change is being committed: the change is
    // told as not saved, once, and is not on the server; after that every
    // change is refused before it starts, and reads fail without more messages.
    void aChangeCutOffAtItsCommitIsToldAsNotSaved()
    {
        const QString conninfo = freshDatabase(u"小张\r\n"_s);
        Database db;
        Database otherPc;
        QString error;
        QVERIFY2(db.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY2(otherPc.connectServer(conninfo, &error), qPrintable(error));
        QStringList messages;
        db.setErrorSink([&](const QString& message) { messages << message; });
        const int pid = db.serverEngine()->connection().serverProcess();

        const bool committed = db.writeTransaction([&] {
            if (!writeDayStatus(db, u"小张"_s, u"2024/03/10"_s, u"5"_s, u"2024-03-10 00:00:00"_s, false))
                return false;
            // Another session ends this one between the write and its COMMIT.
            return otherPc.engine()->execute(u"SELECT pg_terminate_backend(?)"_s, {pid});
        });
        QVERIFY(!committed);
        QVERIFY(db.isConnectionLost());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).contains(m_server->socketFolder()) && messages.at(0).contains(u"没有保存"_s),
                 qPrintable(messages.at(0)));
        QVERIFY(!readStoredDay(otherPc, u"小张"_s, u"2024/03/10"_s));

        // A read says nothing more; a change is refused with its own message.
        QCOMPARE(readNameList(db), u"\r\n"_s);
        QCOMPARE(messages.size(), 1);
        QVERIFY(!writeDayStatus(db, u"小张"_s, u"2024/03/12"_s, u"5"_s, u"2024-03-12 00:00:00"_s, false));
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(1).contains(u"没有连接到数据库服务器"_s) && messages.at(1).contains(m_server->socketFolder()),
                 qPrintable(messages.at(1)));

        QVERIFY2(db.reconnectServer(&error, 3), qPrintable(error));
        QVERIFY(!db.isConnectionLost());
        QVERIFY(writeDayStatus(db, u"小张"_s, u"2024/03/12"_s, u"5"_s, u"2024-03-12 00:00:00"_s, false));
        QCOMPARE(readStoredDay(otherPc, u"小张"_s, u"2024/03/12"_s)->status, u"5"_s);
        QCOMPARE(messages.size(), 2);
    }

    // A try to connect again never makes the program wait for a server that
    // does not answer: the call returns at once, the failure comes later.
    void aTryOnASilentServerDoesNotWait()
    {
        SilentServer silent;
        QVERIFY(silent.port() > 0);
        PgConnection connection;
        QString error;
        QVERIFY(!connection.open(
            u"host=127.0.0.1 port=%1 dbname=office user=postgres connect_timeout=1"_s.arg(silent.port()), &error));
        QSignalSpy finished(&connection, &PgConnection::reconnectFinished);
        connection.startReconnect(1);
        QVERIFY(connection.isReconnecting());
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY2(finished.at(0).at(1).toString().contains(u"127.0.0.1"_s), qPrintable(finished.at(0).at(1).toString()));
        QVERIFY(!connection.isReconnecting());
    }

    // A connection made while a write transaction of the lost one is still
    // running is not taken over: its statements must not go on over it.
    void aConnectionMadeDuringAWriteIsNotTakenOver()
    {
        const QString conninfo = freshDatabase(u"小张\r\n"_s);
        Database db;
        Database otherPc;
        QString error;
        QVERIFY2(db.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY2(otherPc.connectServer(conninfo, &error), qPrintable(error));
        QStringList messages;
        db.setErrorSink([&](const QString& message) { messages << message; });
        PgConnection& connection = db.serverEngine()->connection();
        QSignalSpy finished(&connection, &PgConnection::reconnectFinished);
        const int pid = connection.serverProcess();
        bool writeFailed = false;
        db.writeTransaction([&] {
            otherPc.engine()->execute(u"SELECT pg_terminate_backend(?)"_s, {pid});
            writeFailed = !writeDayStatus(db, u"小张"_s, u"2024/03/10"_s, u"5"_s, u"2024-03-10 00:00:00"_s, false);
            db.startReconnectingServer(3);
            finished.wait(5000);
            // Had it been taken over, this would be committed on its own.
            writeDayStatus(db, u"小张"_s, u"2024/03/11"_s, u"5"_s, u"2024-03-11 00:00:00"_s, false);
            return true;
        });
        QVERIFY(writeFailed);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(db.isConnectionLost());
        QVERIFY(!readStoredDay(otherPc, u"小张"_s, u"2024/03/11"_s));
        // The drop, and the later write refused on its own.
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(1).contains(u"没有连接到数据库服务器"_s), qPrintable(messages.at(1)));

        db.startReconnectingServer(3);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(1).at(0).toBool(), true);
        QVERIFY(!db.isConnectionLost());
        QVERIFY(writeDayStatus(db, u"小张"_s, u"2024/03/12"_s, u"5"_s, u"2024-03-12 00:00:00"_s, false));
        QCOMPARE(readStoredDay(otherPc, u"小张"_s, u"2024/03/12"_s)->status, u"5"_s);
    }

    // The server stops while the program runs: one message naming it, the day
    // mark and the roster add refused and not shown, the old state kept; the
    // server starts again: the window connects on its own, says so, reads
    // again, and a mark is saved.
    void theWindowRidesOutAServerStop()
    {
        const QString conninfo = freshDatabase(u"小张\r\n"_s);
        ServerProgram program(conninfo, u"小张"_s);
        ConnectionKeeper* keeper = program.app.window->connectionKeeper();
        QVERIFY(keeper);
        keeper->setRetryInterval(100);
        program.mark(8, 3); // 7 May
        QCOMPARE(program.cell(8)->background(), kLeave);
        QCOMPARE(program.app.dialogs.messages(), QStringList());

        QVERIFY2(m_server->stop(), qPrintable(m_server->problem()));
        // Noticed by the socket, without any statement.
        QTRY_VERIFY(keeper->isLost());
        QTRY_COMPARE(program.app.dialogs.messages().size(), 1);
        const QString told = program.app.dialogs.messages().at(0);
        QVERIFY2(told.contains(m_server->socketFolder()) && told.contains(u"重新连接"_s), qPrintable(told));
        QVERIFY2(program.app.window->statusText().contains(u"断开"_s), qPrintable(program.app.window->statusText()));

        const QColor ninthBefore = program.cell(10)->background();
        program.mark(10, 3); // 9 May
        QCOMPARE(program.cell(10)->background(), ninthBefore);
        program.addName(u"小李"_s);
        QCOMPARE(program.rosterNames(), QStringList{u"小张"_s});
        QCOMPARE(program.cell(8)->background(), kLeave);
        const QStringList refused = program.app.dialogs.messages().mid(1);
        QCOMPARE(refused.size(), 2);
        for (const QString& message : refused)
            QVERIFY2(message.contains(u"没有连接到数据库服务器"_s) && message.contains(u"没有保存"_s), qPrintable(message));

        QVERIFY2(m_server->start(), qPrintable(m_server->problem()));
        // Another PC's change made before this one is back is read on reconnection.
        {
            Database otherPc;
            QString error;
            QVERIFY2(otherPc.connectServer(conninfo, &error), qPrintable(error));
            QVERIFY(writeNameList(otherPc, u"小张\r\n小王\r\n"_s));
        }
        QTRY_VERIFY(!keeper->isLost());
        QVERIFY2(program.app.window->statusText().contains(u"已重新连接到数据库服务器"_s),
                 qPrintable(program.app.window->statusText()));
        QTRY_COMPARE(program.rosterNames(), (QStringList{u"小张"_s, u"小王"_s}));
        program.mark(10, 3);
        QCOMPARE(program.cell(10)->background(), kLeave);
        QCOMPARE(readStoredDay(program.app.database(), u"小张"_s, u"2012/05/09"_s)->status, u"3"_s);
        QCOMPARE(program.app.dialogs.messages().size(), 3);
    }

    // Two programs on one server, as on two PCs: a mark, a roster add and a
    // legend change in one show in the other.
    void twoProgramsFollowEachOther()
    {
        const QString conninfo = freshDatabase(u"小张\r\n"_s);
        ServerProgram first(conninfo, u"小张"_s);
        ServerProgram second(conninfo, u"小张"_s);
        first.mark(8, 3);
        QTRY_COMPARE(second.cell(8)->background(), kLeave);

        second.addName(u"小李"_s);
        QCOMPARE(second.rosterNames(), (QStringList{u"小张"_s, u"小李"_s}));
        QTRY_COMPARE(first.rosterNames(), (QStringList{u"小张"_s, u"小李"_s}));

        QVERIFY(storeLegendRow(first.app.database(), 2, 0x00FF00, u"出差"_s));
        QTRY_COMPARE(second.app.window->legend().entry(2).caption, u"出差"_s);
        QCOMPARE(first.app.dialogs.messages(), QStringList());
        QCOMPARE(second.app.dialogs.messages(), QStringList());
    }
};

QTEST_MAIN(TestServerOnline)
#include "tst_serveronline.moc"
