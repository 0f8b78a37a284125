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
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Busy processes beside the test, one per core, ended by their own time limit
// (and by the test when it is done).
class CpuLoad {
public:
    explicit CpuLoad(int seconds)
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto* busy = new QProcess;
            busy->setStandardOutputFile(QProcess::nullDevice());
            busy->start(u"timeout"_s, {QString::number(seconds), u"yes"_s});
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

private:
    std::vector<QProcess*> m_processes;
};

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
        const CpuLoad load(60);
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
