// The windows that open modal over the whole program without a nested event
// loop (the login window "管理员登陆", "欢迎界面设置" and "节假日设置"), opened
// again and again while the machine is busy: each must stay open until it is
// closed, and be gone once it is.
#include "access/loginwindow.h"
#include "apptestfixture.h"
#include "holidays/holidaysettingswindow.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettingswindow.h"

#include <QDialog>
#include <QFile>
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
        const auto open = [&]() -> QDialog* {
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
        };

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
};

QTEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
