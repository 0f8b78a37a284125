/*
 * A Qt Test suite that drives the pay windows through an AppTestFixture, which starts the main
 * window on a test database where today is 2012-05-07. Helpers open the statistics window with a
 * main-window button and reach the pay settings and statement windows through their links. They
 * also fill line edits and list the pay tables straight from SQLite. Every test slot builds its
 * own fixture and calls start() before touching a widget. Confirmations and file dialogs are
 * answered from values queued on app.dialogs beforehand, and the messages the program shows are
 * collected there for checking.
 */
#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "filereaders.h"
#include "legend/legend.h"
#include "pay/paycontrols.h"
#include "pay/paysettingswindow.h"
#include "pay/paystatementwindow.h"
#include "pay/paystore.h"
#include "statistics/statisticswindow.h"
#include "store/restdaystore.h"
#include "testdatabase.h"
#include "widgets/linklabel.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Selects the person on the main window, then clicks the button named 按钮2. Returns the
// StatisticsWindow found among the main window's children, or null if the click opened none.
StatisticsWindow* openStatistics(AppTestFixture& app, const QString& name = u"小张"_s)
{
    app.window->setSelectedName(name);
    app.find<QPushButton>(u"按钮2"_s)->click();
    return app.window->findChild<StatisticsWindow*>();
}

// Looks a child up by object name and stops the whole run with qFatal when it is missing, so
// callers can use the result without a null check.
template <typename T> T* control(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Returns null when the click opened no settings window.
PaySettingsWindow* openSettings(StatisticsWindow* statistics)
{
    QTest::mouseClick(paySettingsLink(statistics), Qt::LeftButton);
    // Owned by the main window, whichever link opened it.
    return statistics->parentWidget()->findChild<PaySettingsWindow*>();
}

// Returns the last statement window in findChildren order, or null when the click opened none.
PayStatementWindow* openStatement(StatisticsWindow* statistics)
{
    QTest::mouseClick(payStatementLink(statistics), Qt::LeftButton);
    const QList<PayStatementWindow*> windows = statistics->findChildren<PayStatementWindow*>();
    return windows.isEmpty() ? nullptr : windows.last();
}

// Select-all followed by insert replaces the whole text, so a prefilled value such as the month is
// overwritten; an empty text clears the field.
void type(QWidget* window, const QString& name, const QString& text)
{
    QLineEdit* edit = control<QLineEdit>(window, name);
    edit->selectAll();
    edit->insert(text); // as typed; keyClicks knows only ASCII keys
}

// The done-when month in the fixture's May 2012: a wage of 5000 from May, 2 请假
// and 1 节日加班; the statement window of it.
PayStatementWindow* openMayStatement(AppTestFixture& app)
{
    // The data is written to the database before any window opens, so the statement is computed
    // from stored rows. || stops at the first store that fails, and a failure ends the run.
    if (!pay::writeWage(app.database(), u"小张"_s, {QDate(2012, 5, 1), 500000}) ||
        !addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"3"_s) ||
        !addTestRecord(app.database(), u"小张"_s, u"2012/05/03"_s, u"3"_s) ||
        !addTestRecord(app.database(), u"小张"_s, u"2012/05/01"_s, u"7"_s))
        qFatal("cannot store the month");
    return openStatement(openStatistics(app));
}

// The visible direct children of `window` that `control` overlaps.
QStringList coveredBy(QWidget* window, QWidget* control)
{
    QStringList covered;
    // Only direct children are checked. The control itself, hidden widgets and separate top-level
    // windows are skipped. Names are returned so a failing check can list what is covered.
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != control && other->isVisible() && !other->isWindow() &&
            other->geometry().intersects(control->geometry()))
            covered << other->objectName();
    }
    return covered;
}

// Lists the names of tables starting with "pay" in name order, read from sqlite_master.
QStringList tableNames(Database& db)
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'pay%' "
                       "ORDER BY name",
                       -1, &stmt, nullptr);
    // One row per table; column 0 holds the name as UTF-8 text.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Releases the prepared statement before the names are returned.
    sqlite3_finalize(stmt);
    return names;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies rows, and the matching
// slot runs once per row with its own fixture.
class TestPayWindows : public QObject {
    Q_OBJECT

private slots:
    void theProgramAddsThePayTablesToItsFile()
    {
        AppTestFixture app;
        app.start();
        // A freshly started file holds exactly these four pay tables, and its stored rules equal
        // the built-in ones.
        QCOMPARE(tableNames(app.database()), (QStringList{u"payrest"_s, u"payrule"_s, u"payset"_s, u"paywage"_s}));
        QCOMPARE(pay::readPayRules(app.database()), pay::builtinPayRules());
    }

    // The two links sit in the strip below the report view at every size and
    // cover none of the window's own controls.
    void theLinksCoverNothing_data()
    {
        QTest::addColumn<QSize>("size");
        // An invalid QSize skips the resize, so the window is checked at the size it opened with.
        QTest::newRow("as opened") << QSize();
        QTest::newRow("larger") << QSize(1300, 900);
        QTest::newRow("smallest") << QSize(942, 430);
        QTest::newRow("smaller than the form") << QSize(480, 320);
    }
    void theLinksCoverNothing()
    {
        QFETCH(QSize, size);
        AppTestFixture app;
        app.start();
        StatisticsWindow* statistics = openStatistics(app);
        QVERIFY(statistics);
        if (size.isValid()) {
            // The window is shown normal before the resize so the new size takes effect even if it
            // opened maximized.
            statistics->showNormal();
            statistics->resize(size);
        }
        const QList<QWidget*> links = {payStatementLink(statistics), paySettingsLink(statistics)};
        // On the form with the other controls, which scrolls in a smaller window.
        QWidget* form = statistics->form();
        for (QWidget* link : links) {
            QVERIFY(link && link->isVisible());
            QCOMPARE(link->parentWidget(), form);
            // The link's geometry is in the form's coordinates because the form is its parent, so
            // the whole link must lie inside the form's rect.
            QVERIFY2(form->rect().contains(link->geometry()), qPrintable(link->objectName()));
            // Every visible direct child of the form except the two links must not intersect the
            // link.
            for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (links.contains(other) || !other->isVisible() || other->isWindow())
                    continue;
                QVERIFY2(!other->geometry().intersects(link->geometry()),
                         qPrintable(link->objectName() + u" covers "_s + other->objectName()));
            }
        }
    }

    // A wage of 5000 from May, 2 请假 and 1 节日加班 in May: the window shows
    // the daily pay 229.89 and the total 5229.89, and prints the same page.
    void theWindowShowsTheMonthsStatement()
    {
        // Worked numbers: 500000 fen / 21.75 pay days = 22988.5, shown as 22989. The two code-3
        // days at -1 day each give -45978, and the code-7 day at 3 days gives 68967. The total is
        // 500000 - 45978 + 68967 = 522989.
        AppTestFixture app; // today is 2012-05-07
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"3"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/03"_s, u"3"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/01"_s, u"7"_s));
        StatisticsWindow* statistics = openStatistics(app);

        PaySettingsWindow* settings = openSettings(statistics);
        QVERIFY(settings);
        QCOMPARE(settings->person(), u"小张"_s);
        // The month field starts at the fixture's current month.
        QCOMPARE(control<QLineEdit>(settings, u"工资月份"_s)->text(), u"2012-05"_s);
        type(settings, u"工资金额"_s, u"5000"_s);
        control<QPushButton>(settings, u"保存工资"_s)->click();
        // Wages are stored in fen from the first of the month, so 5000 becomes 500000.
        QCOMPARE(pay::readWages(app.database(), u"小张"_s), (QList<pay::Wage>{{QDate(2012, 5, 1), 500000}}));
        QTableWidget* wages = control<QTableWidget>(settings, u"工资列表"_s);
        QCOMPARE(wages->rowCount(), 1);
        // Column 1 of the wage table shows the amount in yuan with two decimals.
        QCOMPARE(wages->item(0, 1)->text(), u"5000.00"_s);

        PayStatementWindow* statement = openStatement(statistics);
        QVERIFY(statement);
        QCOMPARE(statement->statement().month, QDate(2012, 5, 1));
        QCOMPARE(statement->statement().dailyPayFen, qint64(22989));
        QCOMPARE(statement->statement().totalFen, qint64(522989));
        const QString shown = statement->view()->toPlainText();
        QVERIFY2(shown.contains(u"日工资 229.89 元"_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"5229.89"_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"-459.78"_s) && shown.contains(u"689.67"_s), qPrintable(shown));

        QString printed;
        // The callback takes the place of the printer and receives the page document, so the
        // printed text can be compared with the shown text.
        statement->setPrintPreview([&printed](QTextDocument& page) { printed = page.toPlainText(); });
        control<QPushButton>(statement, u"打印工资单"_s)->click();
        QCOMPARE(printed, shown);
        // Ctrl+P prints the same page.
        printed.clear();
        // Ctrl+P only reaches the statement window once it is active; QTRY_COMPARE waits for the
        // window system to agree.
        statement->activateWindow();
        QApplication::setActiveWindow(statement);
        QTRY_COMPARE(QApplication::activeWindow(), statement);
        QTest::keyClick(statement, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed, shown);

        // April has no wage: the window says so instead of paying nothing.
        control<QPushButton>(statement, u"上个月"_s)->click();
        QCOMPARE(statement->statement().month, QDate(2012, 4, 1));
        QVERIFY(statement->view()->toPlainText().contains(u"没有设置工资"_s));
    }

    // Rest days a month are set with the wage; the statement pays the unused ones
    // and the statistics window tells how many are left.
    void restDaysAreSetWithTheWage()
    {
        AppTestFixture app; // today is 2012-05-07
        app.start();
        // One code-2 record on May 2 counts as one rest day used.
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"2"_s));
        StatisticsWindow* statistics = openStatistics(app);
        QLabel* left = statistics->findChild<QLabel*>(u"月休剩余"_s);
        QVERIFY(left);
        QVERIFY(left->text().isEmpty()); // no rest days set yet

        PaySettingsWindow* settings = openSettings(statistics);
        QVERIFY(settings);
        type(settings, u"工资金额"_s, u"5000"_s);
        // A count written in Chinese numerals is rejected with one message and nothing is stored.
        type(settings, u"月休天数"_s, u"四"_s);
        QVERIFY(!settings->saveWage());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY(pay::readWages(app.database(), u"小张"_s).isEmpty()); // nothing stored
        type(settings, u"月休天数"_s, u"4"_s);
        QCOMPARE(control<QComboBox>(settings, u"月休状态"_s)->currentIndex(), 1); // 休假
        QVERIFY(settings->saveWage());
        QCOMPARE(readRestDayRules(app.database(), u"小张"_s), (QList<RestDayRule>{{QDate(2012, 5, 1), 4, 2}}));
        QCOMPARE(control<QTableWidget>(settings, u"工资列表"_s)->item(0, 2)->text(), u"4 天(休假)"_s);
        // Polled because the label may be refreshed through the event loop. 4 rest days less the 1
        // used leaves 3.
        QTRY_COMPARE(left->text(), u"月休剩余 3 天"_s);
        QVERIFY(left->isVisible());
        QVERIFY(statistics->form()->rect().contains(left->geometry()));

        PayStatementWindow* statement = openStatement(statistics);
        QVERIFY(statement);
        const QString shown = statement->view()->toPlainText();
        QVERIFY2(shown.contains(u"月休 4 天(休假),已休 1 天,剩余 3 天"_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"689.67"_s), qPrintable(shown)); // 3 × 229.89
        // 500000 + 3 × 22989 = 568967; the code-2 day itself takes nothing off the wage.
        QCOMPARE(statement->statement().totalFen, qint64(568967));

        // Unused rest days at half a day's pay.
        type(settings, u"未休月休计酬"_s, u"0.5"_s);
        QVERIFY(settings->saveRules());
        // 0.5 of a day's pay is stored in hundredths, as 50.
        QCOMPARE(readUnusedRestPay(app.database()), qint64(50));
        // Removing the wage removes its rest days too.
        control<QTableWidget>(settings, u"工资列表"_s)->selectRow(0);
        // The queued yes answers the confirmation asked before the removal.
        app.dialogs.queueAnswer(true);
        QVERIFY(settings->removeSelectedWage());
        QVERIFY(readRestDayRules(app.database(), u"小张"_s).isEmpty());
    }

    // "导出" in the statement window writes the shown statement in each format,
    // read back by Python's csv, openpyxl and pdftotext.
    void theStatementExports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << u"csv"_s;
        QTest::newRow("xlsx") << u"xlsx"_s;
        QTest::newRow("pdf") << u"pdf"_s;
    }
    void theStatementExports()
    {
        QFETCH(QString, format);
        AppTestFixture app;
        app.start();
        PayStatementWindow* statement = openMayStatement(app);
        QVERIFY(statement);
        QWidget* link = control<QWidget>(statement, u"工资单导出"_s);
        QVERIFY(link->isVisible());
        QVERIFY(statement->rect().contains(link->geometry()));
        // A link has room around it, off the window's edges.
        QVERIFY2(statement->rect().marginsRemoved(QMargins(4, 4, 4, 4)).contains(link->geometry()),
                 qPrintable(u"%1,%2 %3x%4 in %5x%6"_s.arg(link->x()).arg(link->y()).arg(link->width()).arg(link->height())
                                .arg(statement->width()).arg(statement->height())));
        // The link must overlap no visible direct child of the statement window.
        QVERIFY2(coveredBy(statement, link).isEmpty(), qPrintable(coveredBy(statement, link).join(u',')));

        QTemporaryDir folder;
        const QString path = folder.filePath(u"工资单."_s + format);
        // The save dialog is answered with a path in a temporary folder that is removed when the
        // test ends.
        app.dialogs.queueFileName(path);
        // Each format has its own menu action named 导出 plus the format, such as 导出csv.
        QAction* action = statement->exportMenu()->findChild<QAction*>(u"导出"_s + format);
        QVERIFY(action);
        action->trigger();
        QVERIFY2(app.dialogs.messages().isEmpty(), qPrintable(app.dialogs.messages().join(u'\n')));
        QString error;
        if (format == u"csv"_s) {
            const QJsonArray rows = csvRowsByPython(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The last CSV row carries 合计 in its third column and the total as its last value.
            QCOMPARE(rows.last().toArray().at(2).toString(), u"合计"_s);
            QCOMPARE(rows.last().toArray().last().toString(), u"5229.89"_s);
        } else if (format == u"xlsx"_s) {
            const QJsonArray cells = cellsByOpenpyxl(path, &error).value(u"cells"_s).toArray();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(!cells.isEmpty());
            // The last row's sixth cell must hold the total as a number.
            QVERIFY(cells.last().toArray().at(5).toObject().value(u"v"_s).toDouble() == 5229.89);
        } else {
            const QString text = pdfText(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY2(text.contains(u"229.89"_s) && text.contains(u"5229.89"_s), qPrintable(text));
        }
    }

    // A cancelled dialog writes nothing; a file that cannot be written is told.
    void anExportCancelledOrFailedLeavesNothing()
    {
        AppTestFixture app;
        app.start();
        PayStatementWindow* statement = openMayStatement(app);
        QVERIFY(statement);
        QTemporaryDir folder;
        // An empty optional stands for a cancelled dialog: the export returns false, writes
        // nothing and shows no message.
        app.dialogs.queueFileName(std::nullopt);
        QVERIFY(!statement->exportStatement(ExportFormat::Xlsx));
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(app.dialogs.messages().isEmpty());

        const QString taken = folder.filePath(u"taken.xlsx"_s);
        // A directory under the chosen name makes the path unwritable as a file.
        QVERIFY(QDir().mkdir(taken));
        app.dialogs.queueFileName(taken);
        QVERIFY(!statement->exportStatement(ExportFormat::Xlsx));
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().startsWith(u"无法写入文件"_s),
                 qPrintable(app.dialogs.messages().first()));
        // After the failure the folder holds only that directory, so no partial file is left
        // behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"taken.xlsx"_s});
    }

    // "工资设置" from the main window: a link under the buttons and Ctrl+G. The
    // window's own controls keep their places, and there is one settings window,
    // whichever way it is asked for.
    void theMainWindowKeepsItsControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Expected geometries at the main window's size of 632 × 350, which the test checks first.
        QTest::newRow("roster") << u"超级列表框1"_s << QRect(16, 20, 128, 269);
        QTest::newRow("welcome panel") << u"外形框1"_s << QRect(156, 16, 473, 264);
        QTest::newRow("month selector") << u"组合框1"_s << QRect(163, 302, 120, 22);
        QTest::newRow("month spinner") << u"调节器1"_s << QRect(283, 301, 16, 22);
        QTest::newRow("close") << u"按钮1"_s << QRect(482, 302, 120, 27);
        QTest::newRow("overview") << u"overviewButton"_s << QRect(16, 302, 128, 27);
    }
    void theMainWindowKeepsItsControls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        AppTestFixture app;
        app.start();
        QCOMPARE(app.window->size(), QSize(632, 350));
        QCOMPARE(app.find(name)->geometry(), geometry);
        // The settings link must stay 4 pixels inside the main window and overlap none of its
        // visible direct children.
        QWidget* link = app.find(u"paySettingsLink"_s);
        QVERIFY(link && link->isVisible());
        QVERIFY(app.window->rect().contains(link->geometry()));
        QVERIFY2(app.window->rect().marginsRemoved(QMargins(4, 4, 4, 4)).contains(link->geometry()),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(link->x()).arg(link->y()).arg(link->width()).arg(link->height())));
        QVERIFY2(coveredBy(app.window.get(), link).isEmpty(), qPrintable(coveredBy(app.window.get(), link).join(u',')));
    }

    void theSettingsOpenFromTheMainWindow_data()
    {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("link") << false;
        QTest::newRow("Ctrl+G") << true;
    }
    void theSettingsOpenFromTheMainWindow()
    {
        QFETCH(bool, byShortcut);
        AppTestFixture app;
        app.start();
        app.window->setSelectedName(u"小张"_s);
        // The shortcut is only delivered once the main window is active, so the test waits for
        // that before pressing Ctrl+G.
        auto ask = [&] {
            if (byShortcut) {
                app.window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
                QTest::keyClick(app.window.get(), Qt::Key_G, Qt::ControlModifier);
            } else {
                QTest::mouseClick(app.find(u"paySettingsLink"_s), Qt::LeftButton);
            }
        };
        QVERIFY(app.window->findChildren<PaySettingsWindow*>().isEmpty());
        ask();
        const QList<PaySettingsWindow*> opened = app.window->findChildren<PaySettingsWindow*>();
        QCOMPARE(opened.size(), 1);
        PaySettingsWindow* settings = opened.first();
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->person(), u"小张"_s);
        // The wages can be edited from here as from the statistics window.
        type(settings, u"工资月份"_s, u"2012-05"_s);
        type(settings, u"工资金额"_s, u"5000"_s);
        control<QPushButton>(settings, u"保存工资"_s)->click();
        QCOMPARE(pay::readWages(app.database(), u"小张"_s), (QList<pay::Wage>{{QDate(2012, 5, 1), 500000}}));

        // Asking again, and from the statistics window, brings the same window forward.
        settings->showMinimized();
        ask();
        QCOMPARE(app.window->findChildren<PaySettingsWindow*>(), QList<PaySettingsWindow*>{settings});
        QVERIFY(!settings->isMinimized());
        // Opening from the statistics window returns the same instance, and the main window still
        // owns only one.
        QCOMPARE(openSettings(openStatistics(app)), settings);
        QCOMPARE(app.window->findChildren<PaySettingsWindow*>().size(), 1);
    }

    // While the administrator password locks the program, neither way opens it.
    void theSettingsStayClosedWhileLocked()
    {
        AppTestFixture app;
        // The callback writes a hashed administrator password into the database that start uses.
        app.start([](Database& db) {
            if (!writeAdminPassword(db, hashPassword(u"secret9"_s)))
                qFatal("cannot store the administrator password");
        });
        QVERIFY(!app.window->isUnlocked());
        QVERIFY(!app.find(u"paySettingsLink"_s)->isVisible());
        // A direct call still opens no window while the program is locked, and unlocking shows the
        // link again.
        app.window->openPaySettings();
        QVERIFY(app.window->findChildren<PaySettingsWindow*>().isEmpty());
        app.window->unlockMainWindow();
        QVERIFY(app.find(u"paySettingsLink"_s)->isVisible());
    }

    // The statement follows the month the statistics window shows.
    void theStatementIsOfTheShownMonth()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* statistics = openStatistics(app);
        // The bare call stops the run with qFatal if the button is missing, before the click.
        control<QWidget>(statistics, u"超级按钮2"_s); // "上月"
        QTest::mouseClick(control<QWidget>(statistics, u"超级按钮2"_s), Qt::LeftButton);
        // One click moves the shown month from May back to April 2012.
        QCOMPARE(statistics->shownMonth(), QDate(2012, 4, 1));
        PayStatementWindow* statement = openStatement(statistics);
        QVERIFY(statement);
        QCOMPARE(statement->statement().month, QDate(2012, 4, 1));
    }

    void theRulesAreEditable()
    {
        AppTestFixture app;
        app.start();
        PaySettingsWindow* settings = openSettings(openStatistics(app));
        QVERIFY(settings);
        // Fields are numbered by record code: code 3 takes -1 day and code 7 adds 3 days, with
        // 21.75 pay days by default.
        QCOMPARE(control<QLineEdit>(settings, u"规则天数3"_s)->text(), u"-1"_s);
        QCOMPARE(control<QLineEdit>(settings, u"规则天数7"_s)->text(), u"3"_s);
        QCOMPARE(control<QLineEdit>(settings, u"计薪天数"_s)->text(), u"21.75"_s);
        type(settings, u"规则天数3"_s, u"-1.5"_s);
        type(settings, u"规则金额8"_s, u"-20"_s);
        type(settings, u"计薪天数"_s, u"26"_s);
        control<QPushButton>(settings, u"保存规则"_s)->click();
        pay::PayRules expected = pay::builtinPayRules();
        // Rule N sits at index N-1 as {days in hundredths, amount in fen}. -1.5 days becomes -150,
        // and -20 yuan becomes -2000.
        expected[2] = {-150, 0};
        expected[7] = {0, -2000};
        QCOMPARE(pay::readPayRules(app.database()), expected);
        // Pay days are kept in hundredths, so 26 is stored as 2600.
        QCOMPARE(pay::readPayDays(app.database()), qint64(2600));
        QVERIFY(app.dialogs.messages().isEmpty());
    }

    void aValueThatDoesNotReadIsToldAndNothingStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("days in words") << u"规则天数5"_s << u"一天"_s << u"“代班”的规则不对"_s;
        // Three decimals are rejected because amounts are kept in whole fen.
        QTest::newRow("three decimals") << u"规则金额8"_s << u"-20.005"_s << u"“迟到”的规则不对"_s;
        // Both 0 and 31.5 pay days are refused.
        QTest::newRow("no pay days") << u"计薪天数"_s << u"0"_s << u"每月计薪天数"_s;
        QTest::newRow("too many pay days") << u"计薪天数"_s << u"31.5"_s << u"每月计薪天数"_s;
    }
    void aValueThatDoesNotReadIsToldAndNothingStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        AppTestFixture app;
        app.start();
        PaySettingsWindow* settings = openSettings(openStatistics(app));
        // A valid change is typed first; the rejected save must store nothing at all, so saving
        // the rules is all or nothing.
        type(settings, u"规则天数3"_s, u"-2"_s); // a valid change that must not be stored either
        type(settings, field, text);
        QVERIFY(!settings->saveRules());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(message), qPrintable(app.dialogs.messages().first()));
        QCOMPARE(pay::readPayRules(app.database()), pay::builtinPayRules());
        QCOMPARE(pay::readPayDays(app.database()), pay::kDefaultPayDays);
    }

    void aWageThatDoesNotReadIsTold_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("amount");
        // The month must use a dash, as in 2012-05; negative and empty amounts are refused as
        // well.
        QTest::newRow("bad month") << u"2012/05"_s << u"5000"_s;
        QTest::newRow("negative amount") << u"2012-05"_s << u"-5000"_s;
        QTest::newRow("empty amount") << u"2012-05"_s << QString();
    }
    void aWageThatDoesNotReadIsTold()
    {
        QFETCH(QString, month);
        QFETCH(QString, amount);
        AppTestFixture app;
        app.start();
        PaySettingsWindow* settings = openSettings(openStatistics(app));
        type(settings, u"工资月份"_s, month);
        type(settings, u"工资金额"_s, amount);
        QVERIFY(!settings->saveWage());
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY(pay::readWages(app.database(), u"小张"_s).isEmpty());
    }

    void aWageIsRemovedAfterAsking()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(pay::writeWage(app.database(), u"小张"_s, {QDate(2012, 1, 1), 400000}));
        QVERIFY(pay::writeWage(app.database(), u"小张"_s, {QDate(2012, 6, 1), 500000}));
        PaySettingsWindow* settings = openSettings(openStatistics(app));
        QTableWidget* wages = control<QTableWidget>(settings, u"工资列表"_s);
        QCOMPARE(wages->rowCount(), 2);
        // Rows are in month order, so row 1 is the June wage that the removal takes away.
        wages->selectRow(1);
        // A queued no declines the confirmation, and both wages stay.
        app.dialogs.queueAnswer(false);
        QVERIFY(!settings->removeSelectedWage());
        QCOMPARE(pay::readWages(app.database(), u"小张"_s).size(), 2);
        app.dialogs.queueAnswer(true);
        QVERIFY(settings->removeSelectedWage());
        QCOMPARE(pay::readWages(app.database(), u"小张"_s), (QList<pay::Wage>{{QDate(2012, 1, 1), 400000}}));
        QCOMPARE(wages->rowCount(), 1);
    }

    // Captions come from the live legend and follow its edits.
    void captionsFollowTheLegend()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* statistics = openStatistics(app);
        PaySettingsWindow* settings = openSettings(statistics);
        PayStatementWindow* statement = openStatement(statistics);
        QCOMPARE(control<QLabel>(settings, u"规则名称3"_s)->text(), u"请假"_s);
        Legend& legend = app.window->legend();
        Legend::Entry entry = legend.entry(3);
        entry.caption = u"事假"_s;
        // The settings label and the statement line are checked straight after the edit, without
        // waiting, so they follow the legend at once. Line index 2 belongs to code 3.
        legend.setEntry(3, entry);
        QCOMPARE(control<QLabel>(settings, u"规则名称3"_s)->text(), u"事假"_s);
        QCOMPARE(statement->statement().lines.at(2).caption, u"事假"_s);
        QVERIFY(statement->view()->toPlainText().contains(u"事假"_s));
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPayWindows)
#include "tst_paywindows.moc"
