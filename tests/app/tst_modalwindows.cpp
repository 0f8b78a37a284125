// The windows that open modal over the whole program without a nested event
// loop (the login window "管理员登陆", "欢迎界面设置" and "节假日设置"), opened
// again and again while the machine is busy: each must stay open until it is
// closed, and be gone once it is.
#include "access/adminpassword.h"
#include "access/loginwindow.h"
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "holidays/holidaysettingswindow.h"
#include "store/changewatch.h"
#include "store/database.h"
#include "testdatabase.h"
#include "testdatabasekey.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettingswindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Busy programs beside the test, one per core. They end with the test: killed
// when it is done, and by the kernel should the test itself die first.
class CpuLoad {
public:
    CpuLoad()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto* busy = new QProcess;
            busy->setStandardOutputFile(QProcess::nullDevice());
            busy->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            busy->start(u"yes"_s, {});
            m_processes.push_back(busy);
        }
    }
    ~CpuLoad()
    {
        for (QProcess* busy : m_processes) {
            busy->kill();
            busy->waitForFinished(5000);
            delete busy;
        }
    }

    QList<qint64> programIds() const
    {
        QList<qint64> ids;
        for (const QProcess* busy : m_processes)
            ids << busy->processId();
        return ids;
    }

private:
    std::vector<QProcess*> m_processes;
};

// Whether a process runs (a zombie waiting for its parent counts as ended).
bool running(qint64 pid)
{
    QFile status(u"/proc/%1/stat"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = status.readAll();
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName > 0 && stat.mid(afterName + 2, 1) != "Z";
}

template <typename W> W* shownWindow(QWidget* owner)
{
    for (W* window : owner->findChildren<W*>()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// Opens one of the three windows the way a person does, and returns it.
QDialog* openWindow(AppTestFixture& app, const QString& window)
{
    if (window == u"login"_s) {
        QTest::mouseClick(app.find(u"超级链接框6"_s), Qt::LeftButton);
        return shownWindow<LoginWindow>(app.window.get());
    }
    if (window == u"welcome"_s) {
        QTest::mouseClick(app.find<QToolButton>(u"图形按钮1"_s), Qt::LeftButton);
        return shownWindow<WelcomeSettingsWindow>(app.window.get());
    }
    QTest::mouseClick(app.find(WelcomePanel::holidaySettingsLinkName()), Qt::LeftButton);
    return shownWindow<HolidaySettingsWindow>(app.window.get());
}

// A key held down in the window that had the keyboard before: the repeats
// arrive at whatever has the focus now, each a release and a press of one
// moment. The toolkit marks them as repeats, unless on a busy machine it saw
// the release and the press apart (`marked` false).
void sendHeldKey(int key, bool marked)
{
    static quint64 moment = 1000;
    QPointer<QWidget> target = QApplication::focusWidget();
    for (int repeat = 0; repeat < 3 && target; ++repeat) {
        moment += 50;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), marked);
        release.setTimestamp(moment);
        QApplication::sendEvent(target, &release);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), marked);
        press.setTimestamp(moment);
        if (target)
            QApplication::sendEvent(target, &press);
        QCoreApplication::processEvents();
        target = QApplication::focusWidget();
    }
}

} // namespace

class TestModalWindows : public QObject {
    Q_OBJECT
private slots:
    void loadEndsWithTheTest()
    {
        QList<qint64> busy;
        {
            const CpuLoad load;
            busy = load.programIds();
            QCOMPARE(busy.size(), QThread::idealThreadCount());
            for (qint64 pid : busy)
                QVERIFY(running(pid));
        }
        for (qint64 pid : busy)
            QTRY_VERIFY2(!running(pid), qPrintable(u"busy program %1 outlived the test"_s.arg(pid)));
    }

    void staysOpenUntilClosedUnderLoad_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("管理员登陆") << u"login"_s;
        QTest::newRow("欢迎界面设置") << u"welcome"_s;
        QTest::newRow("节假日设置") << u"holidays"_s;
    }
    void staysOpenUntilClosedUnderLoad()
    {
        QFETCH(QString, window);
        AppTestFixture app;
        app.start();
        QVERIFY(app.window->isUnlocked());
        const auto open = [&] { return openWindow(app, window); };

        constexpr int kOpenings = 40;
        const CpuLoad load;
        QElapsedTimer spent;
        spent.start();
        for (int i = 0; i < kOpenings && spent.elapsed() < 45'000; ++i) {
            QPointer<QDialog> dialog = open();
            QVERIFY2(dialog, qPrintable(u"opening %1 showed no window"_s.arg(i + 1)));
            QVERIFY(dialog->isModal());
            // A while in the program's own loop, as a person would look at it.
            QTest::qWait(30);
            QVERIFY2(dialog && dialog->isVisible(), qPrintable(u"opening %1 closed by itself"_s.arg(i + 1)));
            dialog->reject();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
        }
    }

    // What reaches a window just opened besides the person's own doing: another
    // copy's change to the file, noticed by the program's watcher, which makes
    // every window read the file again; and Enter or Escape held down from the
    // step before (or stuck down in the X server, which then repeats it into
    // every window that takes the keyboard). None of them closes the window.
    void staysOpenThroughChangesAndHeldKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("disturbance");
        for (const char* window : {"login", "welcome", "holidays"}) {
            for (const char* disturbance :
                 {"change elsewhere", "held Enter", "held Escape", "stuck Enter", "stuck Escape"})
                QTest::addRow("%s, %s", window, disturbance)
                    << QString::fromLatin1(window) << QString::fromLatin1(disturbance);
        }
    }
    void staysOpenThroughChangesAndHeldKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, disturbance);
        AppTestFixture app;
        app.start();
        QVERIFY(app.window->isUnlocked());
        // A password of the household's own: the login window opens with an
        // empty box, where Enter logs no one in. (With the initial password the
        // box is filled in, and Enter logs in and closes the window, as asked.)
        QVERIFY(writeAdminPassword(app.database(), hashPassword(u"sesame"_s)));
        auto* watcher = app.window->findChild<ChangeWatcher*>();
        QVERIFY(watcher);
        QSignalSpy followed(watcher, &ChangeWatcher::changedElsewhere);
        Database otherCopy;
        QString error;
        QVERIFY2(otherCopy.connect(app.database().filePath(), kTestDatabaseKey, &error), qPrintable(error));

        const CpuLoad load;
        for (int i = 0; i < 10; ++i) {
            QPointer<QDialog> dialog = openWindow(app, window);
            QVERIFY2(dialog, qPrintable(u"opening %1 showed no window"_s.arg(i + 1)));
            if (disturbance == u"change elsewhere"_s) {
                QVERIFY(addTestRecord(otherCopy, u"小张"_s, QDate(2012, 5, 1).addDays(i).toString(u"yyyy-MM-dd"_s),
                                      u"1"_s));
                watcher->check();
                QCOMPARE(followed.count(), i + 1);
            } else {
                // The keyboard has moved to the window just opened.
                QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
                sendHeldKey(disturbance.endsWith(u"Enter"_s) ? Qt::Key_Return : Qt::Key_Escape,
                            disturbance.startsWith(u"held"_s));
            }
            QTest::qWait(30);
            QVERIFY2(dialog && dialog->isVisible(), qPrintable(u"opening %1 closed by itself"_s.arg(i + 1)));
            // Whatever Enter started (a message, a question) is answered by the
            // scripted dialogs; the window itself stays. A fresh Escape, pressed
            // now, still closes it.
            if (disturbance.endsWith(u"Escape"_s))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                dialog->reject();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
        }
    }

    // A program with a password opens locked, with the login window in front;
    // under load, while another copy changes the file, the window waits for
    // the password and lets the person in.
    void loginAtStartWaitsForThePassword()
    {
        AppTestFixture app;
        const CpuLoad load;
        app.start([](Database& db) { QVERIFY(writeAdminPassword(db, hashPassword(u"sesame"_s))); });
        QVERIFY(!app.window->isUnlocked());
        QPointer<LoginWindow> login = shownWindow<LoginWindow>(app.window.get());
        QVERIFY(login);
        auto* watcher = app.window->findChild<ChangeWatcher*>();
        QVERIFY(watcher);
        Database otherCopy;
        QString error;
        QVERIFY2(otherCopy.connect(app.database().filePath(), kTestDatabaseKey, &error), qPrintable(error));
        for (int i = 0; i < 10; ++i) {
            QVERIFY(addTestRecord(otherCopy, u"小张"_s, QDate(2012, 6, 1).addDays(i).toString(u"yyyy-MM-dd"_s), u"1"_s));
            watcher->check();
            QTest::qWait(50);
            QVERIFY2(login && login->isVisible(), qPrintable(u"gone after %1 changes"_s.arg(i + 1)));
        }
        auto* password = login->findChild<QLineEdit*>(u"编辑框2"_s);
        QVERIFY(password);
        password->setText(u"sesame"_s);
        QTest::mouseClick(login->findChild<QPushButton*>(u"按钮2"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!login, 10000);
        QVERIFY(app.window->isUnlocked());
    }
};

QTEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
