/*
 * Checks the main window as a whole through AppTestFixture. It covers control names, positions and
 * texts, the fixed size, and the start-up lock gate for each kind of stored password. It also
 * covers following changes another connection writes to the same file, an unreadable or older
 * database file, and the owned editor and statistics windows. Each slot starts its own fixture. A
 * setup callback passed to start() writes to the database before the window reads it, and the
 * scripted dialogs record every message for counting.
 */
#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "base/version.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "overview/overviewmodel.h"
#include "overview/overviewwindow.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"
#include "roster/namelist.h"
#include "testdatabasekey.h"
#include "testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void formHasEveryControlInPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Rectangles are exact pixel positions and sizes within the main window.
        QTest::newRow("roster") << u"超级列表框1"_s << QRect(16, 20, 128, 269) << QString();
        QTest::newRow("selector") << u"组合框1"_s << QRect(163, 302, 120, 22) << QString();
        QTest::newRow("spinner") << u"调节器1"_s << QRect(283, 301, 16, 22) << QString();
        QTest::newRow("login") << u"按钮4"_s << QRect(342, 302, 120, 27) << u"登陆(&L)"_s;
        QTest::newRow("statistics") << u"按钮2"_s << QRect(346, 302, 120, 27) << u"统计表"_s;
        QTest::newRow("close") << u"按钮1"_s << QRect(482, 302, 120, 27) << u"关闭(&E)"_s;
        QTest::newRow("edit names") << u"按钮3"_s << QRect(375, 622, 105, 27) << u"编辑名单"_s;
        QTest::newRow("welcome") << u"外形框1"_s << QRect(156, 16, 473, 264) << QString();
        QTest::newRow("line under legend") << u"进度条1"_s << QRect(154, 50, 468, 2) << QString();
        QTest::newRow("line over buttons") << u"进度条2"_s << QRect(156, 288, 468, 2) << QString();
    }
    // Only buttons have their text compared; for other controls the text column is unused.
    void formHasEveryControlInPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        AppTestFixture app;
        app.start();
        QWidget* control = app.find(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->geometry(), geometry);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), text);
    }

    // Equal minimum and maximum sizes keep the window from being resized.
    void windowHasFixedClientArea()
    {
        AppTestFixture app;
        app.start();
        QCOMPARE(app.window->size(), QSize(632, 350));
        QCOMPARE(app.window->minimumSize(), app.window->maximumSize());
    }

    void gateUnlocksOrStaysLocked_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("unlocked");
        // This row's value is never written, so the database keeps the password it already holds,
        // and the window starts unlocked.
        QTest::newRow("built-in hash") << QString() << true;
        // Neither an empty stored password nor the plain initial password needs a login; the
        // initial password with a trailing blank does.
        QTest::newRow("empty") << u""_s << true;
        QTest::newRow("plain initial from an older file") << u"864250"_s << true;
        QTest::newRow("plain other from an older file") << u"secret"_s << false;
        QTest::newRow("hash of another password") << hashPassword(u"secret"_s) << false;
        QTest::newRow("plain initial with a blank") << u"864250 "_s << false;
    }
    void gateUnlocksOrStaysLocked()
    {
        QFETCH(QString, stored);
        QFETCH(bool, unlocked);
        AppTestFixture app;
        app.start([&](Database& db) {
            // The built-in row is picked by its tag because its null QString compares equal to the
            // empty row's value.
            if (QLatin1StringView(QTest::currentDataTag()) != "built-in hash"_L1 && !writeAdminPassword(db, stored))
                qFatal("cannot store the administrator password");
        });
        QCOMPARE(app.window->isUnlocked(), unlocked);
        QCOMPARE(app.find(u"超级列表框1"_s)->isEnabled(), unlocked);
        QCOMPARE(app.find(u"按钮4"_s)->isVisible(), !unlocked);
        QCOMPARE(app.find(u"按钮3"_s)->isEnabled(), unlocked);
        // 按钮2 stays hidden at start whether the window is locked or not.
        QVERIFY(!app.find(u"按钮2"_s)->isVisible());
        QCOMPARE(programTitle(), u"Velmora v"_s + productVersion());
        QCOMPARE(app.window->windowTitle(),
                 unlocked ? programTitle() + u" - 提示:点击姓名查看统计表"_s : programTitle());
    }

    // Another running copy (here a second connection to the file) changes the
    // legend, the roster and a day: every window shows it within 2 s.
    void followsChangesMadeElsewhere()
    {
        AppTestFixture app;
        // The roster starts with one name, which is selected. The overview and statistics windows
        // are opened first so their updates are checked too.
        app.start([](Database& db) { QVERIFY(writeNameList(db, u"小张"_s)); });
        app.window->setSelectedName(u"小张"_s);
        app.window->openOverview();
        QVERIFY(app.window->overviewWindow());
        app.find<QPushButton>(u"按钮2"_s)->click();
        auto* statistics = app.window->findChild<StatisticsWindow*>();
        QVERIFY(statistics);
        const auto reportText = [&] { return statistics->reportView()->document()->toPlainText(); };
        QVERIFY(!reportText().contains(u"出差"_s));
        const QColor before = app.window->legend().entry(2).colour;

        Database other;
        QString error;
        // A second Database opens the same file with the test key, as another running copy would.
        QVERIFY2(other.connect(app.folders.databasePath(), kTestDatabaseKey, &error), qPrintable(error));
        QVERIFY(storeLegendRow(other, 2, 0x00FF00, u"出差"_s)); // green as a Windows value
        // The CRLF separator gives a roster of two names.
        QVERIFY(writeNameList(other, u"小张\r\n小李"_s));
        QVERIFY(addTestRecord(other, u"小张"_s, dayKeyOf(QDate(2012, 5, 9)), u"2"_s, {}));

        const auto rosterCount = [&] { return app.find<QListWidget>(u"超级列表框1"_s)->count(); };
        // Waits up to 2.5 s for the caption. The later checks do not wait, so every other update
        // must have arrived by the time the caption has.
        QTRY_COMPARE_WITH_TIMEOUT(app.window->legend().entry(2).caption, u"出差"_s, 2500);
        const QColor after = app.window->legend().entry(2).colour;
        QVERIFY(after != before);
        QCOMPARE(rosterCount(), 2);
        // Reloading the roster keeps the name that was selected.
        QCOMPARE(app.window->selectedName(), u"小张"_s);
        CalendarView* calendar = app.window->calendar();
        DayCell* ninth = nullptr;
        // Scans cells 1 to 42 and keeps the last visible one captioned 9.
        for (int k = 1; k <= 42; ++k)
            if (calendar->cell(k)->isVisible() && calendar->cell(k)->caption() == u"9"_s)
                ninth = calendar->cell(k);
        QVERIFY(ninth);
        // The record with value 2 gives day 9 legend entry 2's new colour.
        QCOMPARE(ninth->background(), after);
        QCOMPARE(app.window->overviewWindow()->model()->personRowCount(), 2);
        QVERIFY2(reportText().contains(u"出差"_s), qPrintable(reportText()));
        QCOMPARE(app.window->overviewWindow()->model()->nameAt(1), u"小李"_s);
    }

    // Unlocking an already unlocked window leaves the title and the hidden 按钮4 as they were.
    void unlockingTwiceChangesNothing()
    {
        AppTestFixture app;
        app.start();
        const QString title = app.window->windowTitle();
        app.window->unlockMainWindow();
        QCOMPARE(app.window->windowTitle(), title);
        QVERIFY(!app.find(u"按钮4"_s)->isVisible());
    }

    void closeButtonClosesTheWindow()
    {
        AppTestFixture app;
        app.start();
        QTest::mouseClick(app.find<QPushButton>(u"按钮1"_s), Qt::LeftButton);
        QVERIFY(!app.window->isVisible());
    }

    // A text file at the database path gives exactly one message naming Velmora.dat. The window
    // still opens, and the file keeps exactly the bytes written.
    void unusableDatabaseIsReportedOnceAndWindowStillOpens()
    {
        AppTestFixture app;
        QFile file(app.folders.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, just some text that a user put here");
        file.close();
        app.start();
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY(app.dialogs.messages().first().contains(u"Velmora.dat"_s));
        QVERIFY(app.window->isVisible());
        QFile check(app.folders.databasePath());
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("not a database at all, just some text that a user put here"));
    }

    // A file from an earlier version gets the look-ups added since at its first
    // start, while a message says why the start waits; a file that has them, and
    // a new one, start without it.
    void earlierFileGetsItsIndexesAtFirstStartWithWordOfIt_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("earlier file") << true;
        QTest::newRow("current file") << false;
    }
    void earlierFileGetsItsIndexesAtFirstStartWithWordOfIt()
    {
        QFETCH(bool, earlierFile);
        AppTestFixture app;
        {
            TestDatabase earlier;
            QVERIFY(addTestRecord(earlier.db, u"小张"_s, u"2012/05/07"_s, u"3"_s));
            if (earlierFile) {
                // Dropping both indexes and setting user_version to 0 makes lacksSchemaSteps
                // report the file as earlier.
                QVERIFY(earlier.exec("DROP INDEX who_date"));
                QVERIFY(earlier.exec("DROP INDEX who_month_grid"));
                QVERIFY(earlier.exec("PRAGMA user_version = 0"));
            }
            QCOMPARE(earlier.db.lacksSchemaSteps(), earlierFile);
            earlier.db.close();
            QVERIFY(QFile::copy(earlier.folders.databasePath(), app.folders.databasePath()));
        }
        app.start();
        QStringList busy;
        for (const ScriptedDialogs::Shown& shown : app.dialogs.shown()) {
            if (shown.kind == u"busy"_s)
                busy << shown.text;
        }
        // The earlier file gets exactly one busy notice, mentioning 建立索引, and the current file
        // gets none. Afterwards no schema step may be missing and no message may have been shown.
        QCOMPARE(busy.size(), earlierFile ? 1 : 0);
        if (earlierFile)
            QVERIFY2(busy.first().contains(u"建立索引"_s), qPrintable(busy.first()));
        QVERIFY(!app.database().lacksSchemaSteps());
        QVERIFY2(app.dialogs.messages().isEmpty(), qPrintable(app.dialogs.messages().join(u'\n')));
    }

    // The editors and the statistics window belong to the main window: they stay
    // above it and take no taskbar entry of their own.
    void ownedWindowsAreTransientForTheMainWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("name list editor") << u"NameListEditor"_s;
        QTest::newRow("legend editor") << u"LegendEditor"_s;
        QTest::newRow("statistics window") << u"StatisticsWindow"_s;
    }
    // Each window is opened the way a user opens it, then found by object name among the visible
    // top-level widgets.
    void ownedWindowsAreTransientForTheMainWindow()
    {
        QFETCH(QString, window);
        AppTestFixture app;
        app.start();
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        QVERIFY(app.window->isUnlocked());
        if (window == u"NameListEditor"_s) {
            QTest::mouseClick(app.find<QPushButton>(u"按钮3"_s), Qt::LeftButton);
        } else if (window == u"LegendEditor"_s) {
            // The legend editor opens on a mouse press on the direct child 标签Q1, not on a full
            // click.
            auto* label = app.window->findChild<QWidget*>(u"标签Q1"_s, Qt::FindDirectChildrenOnly);
            QVERIFY(label);
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            app.window->setSelectedName(u"小张"_s);
            QTest::mouseClick(app.find<QPushButton>(u"按钮2"_s), Qt::LeftButton);
        }
        QWidget* opened = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == window && top->isVisible())
                opened = top;
        }
        QVERIFY2(opened, qPrintable(window));
        QVERIFY(opened->isWindow());
        QCOMPARE(opened->parentWidget(), app.window.get());
        // The window must be exposed before its native handle's transient parent is read.
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QVERIFY(opened->windowHandle());
        QCOMPARE(opened->windowHandle()->transientParent(), app.window->windowHandle());
        opened->close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
