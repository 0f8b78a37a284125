#include "apptestfixture.h"
#include "legend/legend.h"
#include "pay/paycontrols.h"
#include "pay/paysettingswindow.h"
#include "pay/paystatementwindow.h"
#include "pay/paystore.h"
#include "report/statisticswindow.h"
#include "testdatabase.h"
#include "widgets/linklabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

StatisticsWindow* openStatistics(AppTestFixture& app, const QString& name = u"小张"_s)
{
    app.window->setSelectedName(name);
    app.find<QPushButton>(u"按钮2"_s)->click();
    return app.window->findChild<StatisticsWindow*>();
}

template <typename T> T* control(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

PaySettingsWindow* openSettings(StatisticsWindow* statistics)
{
    QTest::mouseClick(paySettingsLink(statistics), Qt::LeftButton);
    return statistics->findChild<PaySettingsWindow*>();
}

PayStatementWindow* openStatement(StatisticsWindow* statistics)
{
    QTest::mouseClick(payStatementLink(statistics), Qt::LeftButton);
    const QList<PayStatementWindow*> windows = statistics->findChildren<PayStatementWindow*>();
    return windows.isEmpty() ? nullptr : windows.last();
}

void type(QWidget* window, const QString& name, const QString& text)
{
    QLineEdit* edit = control<QLineEdit>(window, name);
    edit->selectAll();
    edit->insert(text); // as typed; keyClicks knows only ASCII keys
}

QStringList tableNames(Database& db)
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'pay%' "
                       "ORDER BY name",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

} // namespace

class TestPayWindows : public QObject {
    Q_OBJECT

private slots:
    void theProgramAddsThePayTablesToItsFile()
    {
        AppTestFixture app;
        app.start();
        QCOMPARE(tableNames(app.database()), (QStringList{u"payrule"_s, u"payset"_s, u"paywage"_s}));
        QCOMPARE(pay::readPayRules(app.database()), pay::builtinPayRules());
    }

    // The two links sit in the strip below the report view at every size and
    // cover none of the window's own controls.
    void theLinksCoverNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as opened") << QSize();
        QTest::newRow("larger") << QSize(1300, 900);
        QTest::newRow("smallest") << QSize(942, 430);
    }
    void theLinksCoverNothing()
    {
        QFETCH(QSize, size);
        AppTestFixture app;
        app.start();
        StatisticsWindow* statistics = openStatistics(app);
        QVERIFY(statistics);
        if (size.isValid()) {
            statistics->showNormal();
            statistics->resize(size);
        }
        const QList<QWidget*> links = {payStatementLink(statistics), paySettingsLink(statistics)};
        for (QWidget* link : links) {
            QVERIFY(link && link->isVisible());
            QVERIFY2(statistics->rect().contains(link->geometry()), qPrintable(link->objectName()));
            for (QWidget* other : statistics->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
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
        AppTestFixture app; // today is 2012-05-07
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"3"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/03"_s, u"3"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/01"_s, u"7"_s));
        StatisticsWindow* statistics = openStatistics(app);

        PaySettingsWindow* settings = openSettings(statistics);
        QVERIFY(settings);
        QCOMPARE(settings->person(), u"小张"_s);
        QCOMPARE(control<QLineEdit>(settings, u"工资月份"_s)->text(), u"2012-05"_s);
        type(settings, u"工资金额"_s, u"5000"_s);
        control<QPushButton>(settings, u"保存工资"_s)->click();
        QCOMPARE(pay::readWages(app.database(), u"小张"_s), (QList<pay::Wage>{{QDate(2012, 5, 1), 500000}}));
        QTableWidget* wages = control<QTableWidget>(settings, u"工资列表"_s);
        QCOMPARE(wages->rowCount(), 1);
        QCOMPARE(wages->item(0, 1)->text(), u"5000.00"_s);

        PayStatementWindow* statement = openStatement(statistics);
        QVERIFY(statement);
        QCOMPARE(statement->statement().month, QDate(2012, 5, 1));
        QCOMPARE(statement->statement().dailyPayFen, qint64(22989));
        QCOMPARE(statement->statement().totalFen, qint64(522989));
        const QString shown = statement->view()->toPlainText();
        QVERIFY2(shown.contains(u"日工资 229.89 元"_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"5229.89"_s), qPrintable(shown));
        QVERIFY2(shown.contains(u"-459.77"_s) && shown.contains(u"689.66"_s), qPrintable(shown));

        QString printed;
        statement->setPrintPreview([&printed](QTextDocument& page) { printed = page.toPlainText(); });
        control<QPushButton>(statement, u"打印工资单"_s)->click();
        QCOMPARE(printed, shown);

        // April has no wage: the window says so instead of paying nothing.
        control<QPushButton>(statement, u"上个月"_s)->click();
        QCOMPARE(statement->statement().month, QDate(2012, 4, 1));
        QVERIFY(statement->view()->toPlainText().contains(u"没有设置工资"_s));
    }

    // The statement follows the month the statistics window shows.
    void theStatementIsOfTheShownMonth()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* statistics = openStatistics(app);
        control<QWidget>(statistics, u"超级按钮2"_s); // "上月"
        QTest::mouseClick(control<QWidget>(statistics, u"超级按钮2"_s), Qt::LeftButton);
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
        QCOMPARE(control<QLineEdit>(settings, u"规则天数3"_s)->text(), u"-1"_s);
        QCOMPARE(control<QLineEdit>(settings, u"规则天数7"_s)->text(), u"3"_s);
        QCOMPARE(control<QLineEdit>(settings, u"计薪天数"_s)->text(), u"21.75"_s);
        type(settings, u"规则天数3"_s, u"-1.5"_s);
        type(settings, u"规则金额8"_s, u"-20"_s);
        type(settings, u"计薪天数"_s, u"26"_s);
        control<QPushButton>(settings, u"保存规则"_s)->click();
        pay::PayRules expected = pay::builtinPayRules();
        expected[2] = {-150, 0};
        expected[7] = {0, -2000};
        QCOMPARE(pay::readPayRules(app.database()), expected);
        QCOMPARE(pay::readPayDays(app.database()), qint64(2600));
        QVERIFY(app.dialogs.messages().isEmpty());
    }

    void aValueThatDoesNotReadIsToldAndNothingStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("days in words") << u"规则天数5"_s << u"一天"_s << u"“代班”的规则不对"_s;
        QTest::newRow("three decimals") << u"规则金额8"_s << u"-20.005"_s << u"“迟到”的规则不对"_s;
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
        wages->selectRow(1);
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
        legend.setEntry(3, entry);
        QCOMPARE(control<QLabel>(settings, u"规则名称3"_s)->text(), u"事假"_s);
        QCOMPARE(statement->statement().lines.at(2).caption, u"事假"_s);
        QVERIFY(statement->view()->toPlainText().contains(u"事假"_s));
    }
};

QTEST_MAIN(TestPayWindows)
#include "tst_paywindows.moc"
