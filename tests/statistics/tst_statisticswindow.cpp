/*
 * Tests the statistics window opened from the main window: its form layout, how the period buttons
 * read the clock, month and range choices, the report page file written into the data folder, the
 * view that shows the report, screenshots saved as BMP, and printing. Each test builds its own
 * AppTestFixture, stores records with addTestRecord, opens the window with openFor, and drives its
 * controls by object name. Dialogs are answered by the fixture's scripted dialogs, and the time
 * comes from app.clock. The print preview is swapped for a callback through setPrintPreview. The
 * chosen period is read from which of buttons 1 to 8 shows the current-period picture.
 */
#include "apptestfixture.h"
#include "calendar/daykeys.h"
#include "legend/bmpimage.h"
#include "pdfwords.h"
#include "report/reportbuilder.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"
#include "store/folders.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/textencoding.h"
#include "testdatabase.h"
#include "widgets/spinnerbuttons.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// A period button shows one of these two pictures. currentPeriodButton compares against these
// paths.
const QString kCurrent = u":/images/period-current.gif"_s;
const QString kOther = u":/images/period-other.gif"_s;

// Returns an empty array when the file cannot be opened, so a missing file reads as empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Null once no statistics window is a child of the main window, for example after it is closed.
StatisticsWindow* statisticsWindowOf(AppTestFixture& app)
{
    return app.window->findChild<StatisticsWindow*>();
}

// Chooses the person and presses "统计表".
StatisticsWindow* openFor(AppTestFixture& app, const QString& name)
{
    app.window->setSelectedName(name);
    app.find<QPushButton>(u"按钮2"_s)->click();
    return statisticsWindowOf(app);
}

// Stops the run with the control's name when it is missing, instead of handing back null. T
// defaults to QWidget for checks of geometry and visibility.
template <typename T = QWidget> T* control(StatisticsWindow* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Buttons are numbered by object-name suffix: 1 to 8 choose a period, 9 prints and 10 takes a
// screenshot.
PictureButton* button(StatisticsWindow* window, int number)
{
    return control<PictureButton>(window, u"超级按钮"_s + QString::number(number));
}

// The period button showing the current-period picture, checking that it is the
// only one and that each period button shows the same picture when hot.
int currentPeriodButton(StatisticsWindow* window)
{
    // `current` stays 0 until a button with the current picture is seen, and a second such button
    // turns it to -1. For example, if buttons 5 and 7 both show it, the value is 5 after button 5
    // and -1 at button 7. The function returns 0 when no button shows it, and -1 at once for a hot
    // picture that differs or an unknown picture.
    int current = 0;
    for (int number = 1; number <= 8; ++number) {
        PictureButton* period = button(window, number);
        if (period->normalPicture() != period->hotPicture())
            return -1;
        if (period->normalPicture() == kCurrent)
            current = current ? -1 : number;
        else if (period->normalPicture() != kOther)
            return -1;
    }
    return current;
}

QString shownText(StatisticsWindow* window)
{
    return window->reportView()->document()->toPlainText();
}

QString pageFile(AppTestFixture& app)
{
    return reportFilePath(app.context().dataFolder);
}

} // namespace

class TestStatisticsWindow : public QObject {
    Q_OBJECT
private slots:
    // With no person chosen, the press opens no window and writes no page file.
    void nothingOpensWithoutAPerson()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(!openFor(app, QString()));
        QVERIFY(!QFile::exists(pageFile(app)));
    }

    void opensMaximizedOnTheShownMonth()
    {
        AppTestFixture app;
        app.start();
        // The month chosen in the main window's selector before opening is the month the report
        // covers.
        auto* selector = app.find<QComboBox>(u"组合框1"_s);
        const int april = selector->findText(u"2012年04月"_s);
        QVERIFY(april >= 0);
        selector->setCurrentIndex(april);
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/04/18"_s, u"6"_s, u"值夜班"_s));

        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        QVERIFY(window->isMaximized());
        QCOMPARE(window->windowTitle(), u"小张 - 统计信息"_s);
        // reportMonth is the first day of the shown month at midnight.
        QCOMPARE(window->reportMonth(), QDateTime(QDate(2012, 4, 1), QTime(0, 0)));

        // The shown month, not the clock's.
        const QString text = shownText(window);
        QVERIFY(text.contains(u"2012年04月01"_s));
        QVERIFY(text.contains(u"2012年04月30"_s));
        QVERIFY(!text.contains(u"2012年05月"_s));
        QVERIFY(text.contains(u"总计(30天)"_s));
        QVERIFY(text.contains(u"值夜班"_s));

        // The raw bytes must declare gb2312, but the file is decoded as GB18030, which covers that
        // set.
        const QByteArray bytes = fileBytes(pageFile(app));
        QVERIFY(bytes.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"));
        const QString page = decodeGb18030(bytes);
        // One row colour per day, 30 in all for the 30-day month.
        QCOMPARE(page.count(u"bgcolor=\"#485C91\">"_s), 30);
        QVERIFY(page.contains(u"src=\"6.bmp\""_s));

        // At opening, button 5 is current and the range panel is hidden. The range boxes hold the
        // clock's month start and today, not the shown month.
        QCOMPARE(currentPeriodButton(window), 5);
        QVERIFY(!control(window, u"外形框1"_s)->isVisible());
        const QDate start = control<QDateEdit>(window, u"日期框1"_s)->date();
        QCOMPARE(start, QDate(2012, 5, 1));
        QCOMPARE(control<QDateEdit>(window, u"日期框2"_s)->date(), QDate(2012, 5, 7));
        QCOMPARE(control<QDateEdit>(window, u"日期框2"_s)->displayFormat(), u"yyyy-MM-dd"_s);

        auto* months = control<QComboBox>(window, u"组合框1"_s);
        QVERIFY(months->isEnabled());
        QCOMPARE(months->count(), 60); // January 2009 to December 2013
        QCOMPARE(months->itemText(0), u"2009年01月"_s);
        QCOMPARE(months->itemText(59), u"2013年12月"_s);
        QCOMPARE(months->currentText(), u"2012年04月"_s);
    }

    void formHasItsControlsInPlace()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // Form coordinates. Buttons 1 to 8 are 101 wide at steps of 99 (16, 115, 214, …), so
        // neighbours overlap by 2 pixels. Buttons 9 and 10 are 60 wide at a step of 58.
        const std::pair<QString, QRect> places[] = {
            {u"超级按钮5"_s, {16, 16, 101, 41}},  {u"超级按钮1"_s, {115, 16, 101, 41}},
            {u"超级按钮2"_s, {214, 16, 101, 41}}, {u"超级按钮4"_s, {313, 16, 101, 41}},
            {u"超级按钮3"_s, {412, 16, 101, 41}}, {u"超级按钮8"_s, {511, 16, 101, 41}},
            {u"超级按钮6"_s, {610, 16, 101, 41}}, {u"超级按钮7"_s, {709, 16, 101, 41}},
            {u"超级按钮9"_s, {808, 16, 60, 41}},  {u"超级按钮10"_s, {866, 16, 60, 41}},
            {u"外形框1"_s, {212, 288, 596, 126}}, {u"组合框1"_s, {183, 21, 120, 22}},
            {u"调节器1"_s, {303, 20, 16, 22}},    {u"按钮2"_s, {338, 19, 99, 24}},
            {u"日期框1"_s, {183, 81, 120, 20}},   {u"日期框2"_s, {339, 81, 120, 20}},
            {u"按钮1"_s, {478, 79, 99, 24}},      {u"透明标签3"_s, {582, 6, 8, 8}},
        };
        for (const auto& [name, place] : places)
            QCOMPARE(control(window, name)->geometry(), place);
        const std::pair<int, QString> captions[] = {
            {1, u"本月"_s},     {2, u"上月"_s},     {3, u"上周"_s},    {4, u"本周"_s}, {5, u"指定时间段"_s},
            {6, u"最近30天"_s}, {7, u"所有记录"_s}, {8, u"最近7天"_s}, {9, u"打印"_s}, {10, u"截图"_s}};
        for (const auto& [number, caption] : captions)
            QCOMPARE(button(window, number)->text(), caption);
        // Print and screenshot share one action picture, set apart from the period pictures.
        QCOMPARE(button(window, 9)->normalPicture(), u":/images/action-button.gif"_s);
        QCOMPARE(button(window, 10)->normalPicture(), u":/images/action-button.gif"_s);
        QCOMPARE(control<QPushButton>(window, u"按钮1"_s)->text(), u"统计"_s);
        QCOMPARE(control<QPushButton>(window, u"按钮2"_s)->text(), u"统计"_s);
        QCOMPARE(control<QLabel>(window, u"透明标签1"_s)->text(), u"请选择日期范围"_s);
        QCOMPARE(control<QLabel>(window, u"透明标签2"_s)->text(), u"至"_s);
        QCOMPARE(control<QLabel>(window, u"透明标签4"_s)->text(), u"请选择月份"_s);
    }

    // The view keeps a 16-pixel margin left, right and bottom, and starts 72 pixels down. A 1000 x
    // 700 window gives 968 x 612 at (16, 72), while button 10 and the panel stay put.
    void reportViewFollowsTheClientEdges()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        window->showNormal();
        for (const QSize size : {QSize(1000, 700), QSize(1200, 500)}) {
            window->resize(size);
            QCOMPARE(window->size(), size);
            QCOMPARE(window->reportView()->geometry(), QRect(16, 72, size.width() - 32, size.height() - 88));
            QCOMPARE(button(window, 10)->geometry(), QRect(866, 16, 60, 41));
            QCOMPARE(control(window, u"外形框1"_s)->pos(), QPoint(212, 288));
        }
    }

    // The window opens within the screen; shrunk below its form, the form scrolls
    // so that 打印, 截图 and 导出 can still be reached.
    void theWindowFitsTheScreenAndScrolls()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        // The frame, title bar included, must fit the screen's available area.
        QVERIFY2(window->frameGeometry().width() <= available.width() &&
                     window->frameGeometry().height() <= available.height(),
                 qPrintable(u"%1x%2 on %3x%4"_s.arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));

        // A 480 x 320 window is smaller than the form, so the buttons and the link can be reached
        // only by scrolling.
        window->showNormal();
        window->resize(480, 320);
        QCOMPARE(window->size(), QSize(480, 320));
        for (const QString& name : {u"超级按钮9"_s, u"超级按钮10"_s, u"exportLink"_s}) {
            QWidget* wanted = control(window, name);
            QScrollArea* area = nullptr;
            // Walks up from the control to the nearest scroll area below the window. It stops at
            // the window or at the top.
            for (QWidget* up = wanted->parentWidget(); up && up != window && !area; up = up->parentWidget())
                area = qobject_cast<QScrollArea*>(up);
            QVERIFY2(area, qPrintable(name + u" is in no scrolling area"_s));
            // Zero margins, so the control must be brought wholly inside the window rectangle by
            // scrolling alone.
            area->ensureWidgetVisible(wanted, 0, 0);
            const QRect place(wanted->mapTo(window, QPoint(0, 0)), wanted->size());
            QVERIFY2(window->rect().contains(place),
                     qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(
                         place.height())));
        }
    }

    // Ctrl+P opens the print preview as 打印 does.
    void ctrlPPrints()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        int previews = 0;
        // The preview is swapped for a counter, so no modal dialog blocks the test.
        window->setPrintPreview([&](QPrinter&, const StatisticsWindow::PaintPages&) { ++previews; });
        window->activateWindow();
        // The window is activated both ways and the test waits until it is active, because the
        // window only gets the Ctrl+P key press once it is the active window.
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(previews, 1);
    }

    void viewReadsThePageAsGb18030()
    {
        AppTestFixture app;
        app.start();
        // 镕 and 喆 are not in GB2312; 𠀀 is not even in GBK.
        const QString name = u"朱镕喆𠀀"_s;
        // The name and note use characters outside GB2312. They must reach the title and the text,
        // which shows that the view decodes the page as GB18030.
        QVERIFY(addTestRecord(app.database(), name, u"2012/05/07"_s, u"1"_s, u"堃昇"_s));
        StatisticsWindow* window = openFor(app, name);
        QCOMPARE(window->reportView()->document()->metaInformation(QTextDocument::DocumentTitle),
                 name + u" - 统计信息"_s);
        QVERIFY(shownText(window).contains(u"堃昇"_s));
    }

    void redrawnStatusImagesShowInTheNextReport()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/07"_s, u"1"_s));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // Laying the page out loads its pictures.
        auto shownImage = [window] {
            QTextDocument* page = window->reportView()->document();
            page->documentLayout()->documentSize();
            return page->resource(QTextDocument::ImageResource, QUrl(u"1.bmp"_s)).value<QPixmap>().toImage();
        };
        // 52 x 16 is the size of the status picture file.
        QCOMPARE(shownImage().size(), QSize(52, 16));
        QVERIFY(shownImage().pixelColor(1, 1) != QColor(Qt::blue));

        // As the legend editor does when a status changes its colour.
        QImage redrawn(52, 16, QImage::Format_RGB32);
        redrawn.fill(Qt::blue);
        QVERIFY(writeBmp24(redrawn, app.context().dataFolder + u"1.bmp"_s));
        button(window, 1)->click();
        QCOMPARE(shownImage().pixelColor(1, 1), QColor(Qt::blue));
    }

    void periodButtonsReadTheClockWhenPressed_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("days");
        // Pressed on Sunday 4 March 2012, in a leap year.
        QTest::newRow("本月") << 1 << u"2012年03月01"_s << u"2012年03月31"_s << 31;
        QTest::newRow("上月") << 2 << u"2012年02月01"_s << u"2012年02月29"_s << 29;
        QTest::newRow("本周") << 4 << u"2012年02月27"_s << u"2012年03月04"_s << 7;
        QTest::newRow("上周") << 3 << u"2012年02月20"_s << u"2012年02月26"_s << 7;
        QTest::newRow("最近7天") << 8 << u"2012年02月27"_s << u"2012年03月04"_s << 7;
        QTest::newRow("最近30天") << 6 << u"2012年02月04"_s << u"2012年03月04"_s << 30;
    }
    void periodButtonsReadTheClockWhenPressed()
    {
        QFETCH(int, number);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, days);
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // The clock is set after opening, so each button must read it when pressed. The time is
        // 23:59 to catch a period that slips into the next day.
        app.clock.set(QDateTime(QDate(2012, 3, 4), QTime(23, 59)));
        // The range panel is opened first, to check that a period button hides it.
        button(window, 5)->click();
        QVERIFY(control(window, u"外形框1"_s)->isVisible());

        button(window, number)->click();
        QCOMPARE(currentPeriodButton(window), number);
        QVERIFY(!control(window, u"外形框1"_s)->isVisible());
        const QString text = shownText(window);
        QVERIFY(text.contains(u"总计(%1天)"_s.arg(days)));
        const qsizetype firstAt = text.indexOf(first);
        QVERIFY(firstAt >= 0);
        QVERIFY(text.indexOf(last) > firstAt);
        // The day before the first date must be missing, so the period starts exactly there. For
        // the last 30 days, that day is 30 days before the pressed day.
        const QDate before = readDate(first).date().addDays(-1);
        QVERIFY(!text.contains(displayDateOfKey(dayKeyOf(before))));
        // Period buttons leave reportMonth at the month shown on opening.
        QCOMPARE(window->reportMonth(), QDateTime(QDate(2012, 5, 1), QTime(0, 0)));
    }

    // The person has no records, so all records must leave the file, the view and the current
    // button as they were, and open no dialog.
    void allRecordsWithoutRecordsChangesNothing()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小李"_s, u"2012/05/03"_s, u"1"_s));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        const QByteArray page = fileBytes(pageFile(app));
        const QString text = shownText(window);

        button(window, 7)->click();
        QCOMPARE(fileBytes(pageFile(app)), page);
        QCOMPARE(shownText(window), text);
        QCOMPARE(currentPeriodButton(window), 5);
        QVERIFY(app.dialogs.shown().isEmpty());

        // With one record, all records becomes current and spans that single day, giving a total
        // of 1 day.
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2010/07/01"_s, u"3"_s, u"很久以前"_s));
        button(window, 7)->click();
        QCOMPARE(currentPeriodButton(window), 7);
        QVERIFY(shownText(window).contains(u"2010年07月01日"_s));
        QVERIFY(shownText(window).contains(u"总计(1天)"_s));
    }

    void monthStatisticsShowsTheChosenMonth()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // Pressing 1 then 5 leaves the month selector on the clock's month.
        button(window, 1)->click();
        button(window, 5)->click();
        auto* months = control<QComboBox>(window, u"组合框1"_s);
        QCOMPARE(months->currentText(), u"2012年05月"_s);

        // The arrows move the choice only.
        const QString before = shownText(window);
        auto* spinner = control<SpinnerButtons>(window, u"调节器1"_s);
        // Up moves to the earlier month and down to the later one. The shown report stays as it
        // was until the statistics button is pressed.
        spinner->upButton()->click();
        QCOMPARE(months->currentText(), u"2012年04月"_s);
        spinner->downButton()->click();
        spinner->downButton()->click();
        QCOMPARE(months->currentText(), u"2012年06月"_s);
        QCOMPARE(shownText(window), before);

        // A month chosen from the list and confirmed hides the panel and sets reportMonth. That
        // month has 28 days, not 29.
        months->setCurrentIndex(months->findText(u"2011年02月"_s));
        control<QPushButton>(window, u"按钮2"_s)->click();
        QVERIFY(!control(window, u"外形框1"_s)->isVisible());
        QCOMPARE(window->reportMonth(), QDateTime(QDate(2011, 2, 1), QTime(0, 0)));
        QCOMPARE(currentPeriodButton(window), 5);
        const QString text = shownText(window);
        QVERIFY(text.contains(u"2011年02月01"_s));
        QVERIFY(text.contains(u"2011年02月28"_s));
        QVERIFY(text.contains(u"总计(28天)"_s));
    }

    void rangeStatistics_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The range's own statistics button is pressed, and the report or message that follows is
        // checked.
        QTest::addColumn<QString>("message"); // empty: a report is shown
        QTest::newRow("two records") << QDate(2012, 5, 2) << QDate(2012, 5, 4) << QString();
        QTest::newRow("one day") << QDate(2012, 5, 4) << QDate(2012, 5, 4) << QString();
        QTest::newRow("no records") << QDate(2012, 5, 5) << QDate(2012, 5, 6) << u"对不起,查询到 0 个记录"_s;
        QTest::newRow("end before start") << QDate(2012, 5, 4) << QDate(2012, 5, 2) << u"结束日期不能大于开始日期"_s;
    }
    void rangeStatistics()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"2"_s, u"二号"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/04"_s, u"3"_s, u"四号"_s));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // Kept so a refused range can be shown to leave the page file untouched.
        const QByteArray before = fileBytes(pageFile(app));

        button(window, 5)->click();
        auto* endBox = control<QDateEdit>(window, u"日期框2"_s);
        control<QDateEdit>(window, u"日期框1"_s)->setDate(start);
        endBox->setDate(end);
        control<QPushButton>(window, u"按钮1"_s)->click();

        QVERIFY(!control(window, u"外形框1"_s)->isVisible());
        QCOMPARE(currentPeriodButton(window), 5);
        if (message.isEmpty()) {
            QVERIFY(app.dialogs.shown().isEmpty());
            const QString text = shownText(window);
            // The range total follows the records found, not the days spanned: the first range
            // covers 3 days but holds 2 records, while the single-day range gives 1.
            const int days = int(start.daysTo(end)) == 0 ? 1 : 2;
            QVERIFY(text.contains(u"总计(%1天)"_s.arg(days)));
            QVERIFY(text.contains(u"2012年05月04日"_s));
            QCOMPARE(text.contains(u"2012年05月02日"_s), days == 2);
            // The day between the two records has no record and is not listed.
            QVERIFY(!text.contains(u"2012年05月03"_s));
        } else {
            // A refused range shows exactly this one message with its title. When the end is
            // before the start, focus goes to the end box.
            QCOMPARE(app.dialogs.messages(), QStringList{message});
            QCOMPARE(app.dialogs.shown().constFirst().title, u"提示"_s);
            QCOMPARE(fileBytes(pageFile(app)), before);
            if (end < start)
                QCOMPARE(window->focusWidget(), endBox);
        }
    }

    void closeMarkHidesThePanel()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        button(window, 5)->click();
        QWidget* panel = control(window, u"外形框1"_s);
        QVERIFY(panel->isVisible());
        // A press on the close mark is enough to hide the panel. The current period button stays
        // as it was.
        QTest::mousePress(control(window, u"透明标签3"_s), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(currentPeriodButton(window), 5);
    }

    // Each press reads the person chosen in the main window at that moment, not the person at
    // opening. The window title follows that person too.
    void eachReportReadsTheChosenPerson()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小李"_s, u"2012/05/03"_s, u"1"_s, u"小李的备注"_s));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(!shownText(window).contains(u"小李的备注"_s));
        app.window->setSelectedName(u"小李"_s);
        button(window, 1)->click();
        QVERIFY(shownText(window).contains(u"小李的备注"_s));
        QCOMPARE(window->reportView()->document()->metaInformation(QTextDocument::DocumentTitle), u"小李 - 统计信息"_s);
        // The caption follows the person whose report is shown.
        QCOMPARE(window->windowTitle(), u"小李 - 统计信息"_s);
    }

    void everyOpeningRewritesTheReportImages()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        const QString folder = app.context().dataFolder;
        // Opening copies every report picture from the resources into the data folder.
        for (const QString& name : reportImageNames())
            QCOMPARE(fileBytes(folder + name), fileBytes(u":/images/"_s + name));

        window->close();
        // Waits until the closed window is no longer a child of the main window, so the next press
        // opens a new one.
        QTRY_VERIFY(!statisticsWindowOf(app));
        // One picture is removed and another overwritten, and reopening must restore both byte for
        // byte.
        QVERIFY(QFile::remove(folder + u"pic1.gif"_s));
        QFile changed(folder + u"20.gif"_s);
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write("changed");
        changed.close();

        QVERIFY(openFor(app, u"小张"_s));
        for (const QString& name : reportImageNames())
            QCOMPARE(fileBytes(folder + name), fileBytes(u":/images/"_s + name));
    }

    void secondPressRaisesTheOpenWindow()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* first = openFor(app, u"小张"_s);
        first->showMinimized();
        // A second press returns the same window, restores it from minimized, and creates no
        // second window.
        QCOMPARE(openFor(app, u"小张"_s), first);
        QCOMPARE(app.window->findChildren<StatisticsWindow*>().size(), 1);
        QVERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
    }

    void screenshotIsA24BitBitmapOfTheView()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"小张_.bmp"_s);
        // The queued name answers the save dialog, so the bitmap is written there.
        app.dialogs.queueFileName(path);
        button(window, 10)->click();

        QCOMPARE(app.dialogs.shown().size(), 1);
        const auto& asked = app.dialogs.shown().constFirst();
        QCOMPARE(asked.kind, u"save"_s);
        // The suggested name is the desktop folder plus the person and an underscore. The scripted
        // dialog records the file filter as its title.
        QCOMPARE(asked.initialText, app.folders.folders().desktopFolder + u"/小张_"_s);
        QCOMPARE(asked.title, u"BMP位图(*.bmp)"_s); // the filter

        const QByteArray bytes = fileBytes(path);
        // 54 bytes is the BMP file header plus the info header. Bits per pixel are at offset 28,
        // width at 18 and height at 22, all little-endian.
        QVERIFY(bytes.size() > 54);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), window->reportView()->width());
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), window->reportView()->height());
    }

    void screenshotCancelledOrUnwritable()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QTemporaryDir dir;
        // No name is queued, so the dialog counts as cancelled. It must write nothing and show no
        // message.
        button(window, 10)->click(); // the dialog is cancelled
        QCOMPARE(app.dialogs.shown().size(), 1);
        QVERIFY(app.dialogs.messages().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());

        const QString unwritable = dir.filePath(u"missing/小张_.bmp"_s);
        // The parent folder is missing, so saving fails. Exactly one message must name the path.
        app.dialogs.queueFileName(unwritable);
        button(window, 10)->click();
        QVERIFY(!QFile::exists(unwritable));
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY(app.dialogs.messages().constFirst().contains(u"missing"_s));
    }

    void printsTheReportToPdfReadableByPoppler()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"2"_s, u"二号陪老人看病"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/04"_s, u"6"_s, u"四号加班到九点"_s));
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/05"_s, u"3"_s, QString()));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        int previews = 0;
        // The callback gets the printer and the page painter. Pointing the printer at a PDF file
        // and calling paint stands in for printing from the preview.
        window->setPrintPreview([&](QPrinter& printer, const StatisticsWindow::PaintPages& paint) {
            ++previews;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
        });
        button(window, 9)->click();
        QCOMPARE(previews, 1);
        QVERIFY(app.dialogs.shown().isEmpty());

        const PdfText text = readPdfWords(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        for (const QString& expected : {u"小张"_s, u"总计(31天)"_s, u"休假"_s, u"普通加班"_s, u"请假"_s,
                                        u"二号陪老人看病"_s, u"四号加班到九点"_s, u"2012年05月01"_s, u"2012年05月31"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // unreadableWords must find nothing in the text the PDF reader returns.
        const QStringList unreadable = unreadableWords(text);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", "_s)));
    }

    // The report file is a working copy that anything may change or remove; the
    // page printed is the report the window shows.
    void printsTheShownReportWhateverTheFileHolds_data()
    {
        QTest::addColumn<bool>("fileRemoved");
        QTest::newRow("file replaced") << false;
        QTest::newRow("file removed") << true;
    }
    // The page file is removed or overwritten after opening. The PDF must still hold the shown
    // report and none of the file's text, so printing does not reread the file.
    void printsTheShownReportWhateverTheFileHolds()
    {
        QFETCH(bool, fileRemoved);
        AppTestFixture app;
        app.start();
        QVERIFY(addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"2"_s, u"二号陪老人看病"_s));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QFile file(pageFile(app));
        if (fileRemoved) {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<html><body>Someone else</body></html>");
            file.close();
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        window->setPrintPreview([&](QPrinter& printer, const StatisticsWindow::PaintPages& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
        });
        button(window, 9)->click();
        QVERIFY(app.dialogs.shown().isEmpty());

        const PdfText text = readPdfWords(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        for (const QString& expected : {u"小张"_s, u"二号陪老人看病"_s, u"总计(31天)"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(!text.contains(u"Someone"_s));
    }

    // With no preview callback set, button 9 opens a real print preview dialog.
    void printPreviewDialogOpens()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(window);
        // Whatever modal window the press opens is closed as soon as it shows,
        // so a dialog that comes late is still answered and a wrong one fails
        // the test instead of waiting for someone to close it.
        QStringList closed;
        QTimer watcher;
        watcher.setInterval(10);
        // Every 10 ms, any visible modal widget has its class recorded, then it is rejected if it
        // is a dialog and closed otherwise. The list must end up holding only the print preview
        // dialog.
        connect(&watcher, &QTimer::timeout, window, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            closed << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watcher.start();
        // The modal dialog blocks click() until the watcher closes it.
        button(window, 9)->click(); // returns once the dialog is closed
        watcher.stop();
        QCOMPARE(closed, QStringList{u"QPrintPreviewDialog"_s});
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
