#include "widgets/spinnerbuttons.h"
#include "apptestfixture.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daypopup.h"
#include "legend/legend.h"
#include "legend/legendlabel.h"
#include "legend/wincolour.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

struct WhoRow {
    QString name;
    QString date;
    QString status;
    QString note;
    QString time;
};

QList<WhoRow> whoRows(Database& db)
{
    QList<WhoRow> rows;
    Recordset rs(db);
    rs.openTable(schema::who);
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext()) {
        rows.append({rs.readText(u"myname"_s), rs.readText(u"mydate"_s), rs.readText(u"myinfo"_s),
                     rs.readText(u"beizhu"_s), rs.readText(u"mytime"_s)});
    }
    return rows;
}

void storeLegendRow(Database& db, int status, qint64 colour, const QString& caption)
{
    Recordset rows(db);
    QVERIFY(rows.openTable(schema::colorset));
    QVERIFY(rows.moveTo(status - 1));
    rows.writeNumber(u"colors"_s, colour);
    rows.writeText(u"biaoti"_s, caption);
    QVERIFY(rows.update());
}

const QColor kStatus3 = colourFromWinValue(8421631); // built-in "请假"

// A started program with 小张 chosen, as a roster click leaves it.
struct Chosen {
    AppTestFixture app;
    explicit Chosen(const QDateTime& now = QDateTime(QDate(2012, 5, 7), QTime(9, 30))) : app(now)
    {
        app.start();
        app.window->setSelectedName(u"小张"_s);
    }
    CalendarView* calendar() const { return app.window->calendar(); }
    DayCell* cell(int k) const { return calendar()->cell(k); }
    QComboBox* selector() const { return app.find<QComboBox>(u"组合框1"_s); }
    SpinnerButtons* spinner() const { return app.find<SpinnerButtons>(u"调节器1"_s); }
    DayPopup* pressCell(int k, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mousePress(cell(k), button, {}, QPoint(5, 5));
        return calendar()->popup();
    }
};

} // namespace

class TestCalendarView : public QObject {
    Q_OBJECT
private slots:
    void selectorListsEveryMonthToNextYear();
    void calendarShowsOnlyWhileAPersonIsChosen();
    void spinnerStepsWithinTheList_data();
    void spinnerStepsWithinTheList();
    void pickingAMonthRefillsTheGrid();
    void statusChoiceColoursTheCellAndStoresTheDay();
    void clearAndRightPress();
    void popupLoadsTheStoredLegendAtEachOpening();
    void popupStaysOnTheScreen_data();
    void popupStaysOnTheScreen();
    void popupBesideThePointerInsideTheScreen();
    void noteEntryThroughTheTimer();
    void noteTimerWithoutAPressedCellDoesNothing();
    void anotherPersonSeesWhite();
    void dayCellLook();
};

void TestCalendarView::selectorListsEveryMonthToNextYear()
{
    Chosen c;
    QComboBox* selector = c.selector();
    QVERIFY(selector);
    QCOMPARE(selector->currentText(), u"2012年05月"_s);
    QCOMPARE(c.app.window->shownMonthText(), u"2012年05月"_s);
    QCOMPARE(selector->count(), 5 * 12);
    QCOMPARE(selector->itemText(0), u"2009年01月"_s);
    QCOMPARE(selector->itemText(selector->count() - 1), u"2013年12月"_s);
    // May 2012 begins on a Tuesday.
    QVERIFY(!c.cell(1)->isVisible());
    QCOMPARE(c.cell(2)->caption(), u"1"_s);
    QCOMPARE(c.cell(32)->caption(), u"31"_s);
}

void TestCalendarView::calendarShowsOnlyWhileAPersonIsChosen()
{
    AppTestFixture app;
    app.start();
    CalendarView* calendar = app.window->calendar();
    QVERIFY(calendar);
    const QStringList weekdays{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};
    auto shownCells = [&] {
        QList<int> shown;
        for (int k = 1; k <= kDayCellCount; ++k) {
            if (calendar->cell(k)->isVisible())
                shown << k;
        }
        return shown;
    };
    auto headingsShown = [&](bool shown) {
        for (int c = 0; c < 7; ++c) {
            auto* heading = app.find<QLabel>(u"透明标签"_s + QString::number(c + 1));
            QVERIFY(heading);
            QCOMPARE(heading->text(), weekdays[c]);
            QCOMPARE(heading->geometry(), QRect(163 + 66 * c, 62, 56, 16));
            QCOMPARE(heading->isVisible(), shown);
        }
    };

    headingsShown(false);
    QVERIFY(shownCells().isEmpty());

    app.window->setSelectedName(u"小张"_s);
    headingsShown(true);
    QList<int> may;
    for (int k = 2; k <= 32; ++k)
        may << k;
    QCOMPARE(shownCells(), may);
    for (int k = 1; k <= kDayCellCount; ++k) {
        DayCell* cell = app.find<DayCell>(u"dayCell"_s + QString::number(k));
        QCOMPARE(cell, calendar->cell(k));
        QCOMPARE(cell->parentWidget(), app.window.get());
        QCOMPARE(cell->geometry(), QRect(163 + 66 * ((k - 1) % 7), 92 + 30 * ((k - 1) / 7), 25, 24));
        QCOMPARE(cell->cursor().shape(), Qt::PointingHandCursor);
    }

    app.window->setSelectedName(QString());
    headingsShown(false);
    QVERIFY(shownCells().isEmpty());
}

void TestCalendarView::spinnerStepsWithinTheList_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("firstCell"); // the cell of the shown month's 1st

    QTest::newRow("up: the month before") << u"2012年05月"_s << true << u"2012年04月"_s << 7;
    QTest::newRow("down: the month after") << u"2012年05月"_s << false << u"2012年06月"_s << 5;
    QTest::newRow("up at the first item") << u"2009年01月"_s << true << u"2009年01月"_s << 4;
    QTest::newRow("down from the first item") << u"2009年01月"_s << false << u"2009年02月"_s << 7;
    QTest::newRow("down at the last item") << u"2013年12月"_s << false << u"2013年12月"_s << 7;
    QTest::newRow("up from the last item") << u"2013年12月"_s << true << u"2013年11月"_s << 5;
}

void TestCalendarView::spinnerStepsWithinTheList()
{
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    QFETCH(int, firstCell);
    Chosen c;
    const int index = c.selector()->findText(start);
    QVERIFY(index >= 0);
    c.selector()->setCurrentIndex(index);
    c.calendar()->fillCalendar();

    (up ? c.spinner()->upButton() : c.spinner()->downButton())->click();
    QCOMPARE(c.selector()->currentText(), shown);
    QCOMPARE(c.cell(firstCell)->caption(), u"1"_s);
    QVERIFY(firstCell == 1 || !c.cell(firstCell - 1)->isVisible());
}

void TestCalendarView::pickingAMonthRefillsTheGrid()
{
    Chosen c;
    const int index = c.selector()->findText(u"2012年01月"_s);
    c.selector()->setCurrentIndex(index);
    emit c.selector()->activated(index);
    // January 2012 begins on a Sunday; its 31st sits in the sixth row.
    QCOMPARE(c.cell(7)->caption(), u"1"_s);
    QVERIFY(c.cell(37)->isVisible());
    QCOMPARE(c.cell(37)->caption(), u"31"_s);
    QVERIFY(!c.cell(38)->isVisible());
}

void TestCalendarView::statusChoiceColoursTheCellAndStoresTheDay()
{
    Chosen c;
    DayCell* seventh = c.cell(8);
    QCOMPARE(seventh->caption(), u"7"_s);
    DayPopup* popup = c.pressCell(8);
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowFlags().testFlag(Qt::Popup));
    QCOMPARE(popup->size(), QSize(98, 238));
    QCOMPARE(c.calendar()->currentCell(), 8);
    LegendLabel* third = popup->statusLabel(3);
    QCOMPARE(third->objectName(), u"标签Q3"_s);
    QCOMPARE(third->geometry(), QRect(3, 48, 91, 20));
    QCOMPARE(third->caption(), u"请假"_s);

    QTest::mousePress(third, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QCOMPARE(seventh->background(), kStatus3);
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, u"小张"_s);
    QCOMPARE(rows[0].date, u"2012/05/07"_s);
    QCOMPARE(rows[0].status, u"3"_s);
    QCOMPARE(rows[0].time, u"2012-05-07 00:00:00"_s);

    // Marking the day again writes over the same row.
    c.pressCell(8);
    QTest::mousePress(popup->statusLabel(1), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(whoRows(c.app.database()).size(), 1);
    QCOMPARE(whoRows(c.app.database()).at(0).status, u"1"_s);
    QVERIFY(c.app.dialogs.shown().isEmpty());
}

void TestCalendarView::clearAndRightPress()
{
    Chosen c;
    // A right press opens nothing and writes nothing.
    c.pressCell(10, Qt::RightButton);
    QVERIFY(!c.calendar()->popup() || !c.calendar()->popup()->isVisible());
    QVERIFY(whoRows(c.app.database()).isEmpty());

    DayPopup* popup = c.pressCell(10);
    QTest::mousePress(popup->statusLabel(5), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(c.cell(10)->background(), colourFromWinValue(40704));
    c.pressCell(10);
    QCOMPARE(popup->clearLabel()->text(), u"清空颜色"_s);
    QTest::mousePress(popup->clearLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QCOMPARE(c.cell(10)->background(), QColor(Qt::white));
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].date, u"2012/05/09"_s);
    QCOMPARE(rows[0].status, u"0"_s);
}

void TestCalendarView::popupLoadsTheStoredLegendAtEachOpening()
{
    Chosen c;
    QPointer<DayPopup> first = c.pressCell(8);
    QCOMPARE(first->statusLabel(2)->caption(), u"休假"_s);
    first->close();

    storeLegendRow(c.app.database(), 2, 0x123456, u"出差"_s);
    storeLegendRow(c.app.database(), 4, 0x654321, u"外出"_s);
    DayPopup* second = c.pressCell(8);
    QCOMPARE(second->statusLabel(2)->caption(), u"出差"_s);
    QCOMPARE(second->statusLabel(2)->colour(), colourFromWinValue(0x123456));
    QCOMPARE(second->statusLabel(4)->caption(), u"外出"_s);
    second->close();

    // A row that fails the length test shows the label's initial caption and
    // colour, not the one an earlier opening showed: each opening starts anew.
    storeLegendRow(c.app.database(), 4, 0x111111, u"x"_s);
    QPointer<DayPopup> third = c.pressCell(9);
    QVERIFY(third != second);
    QCOMPARE(third->statusLabel(4)->caption(), u"上半天"_s);
    QCOMPARE(third->statusLabel(4)->colour(), Legend().entry(4).colour);
    QVERIFY(third->statusLabel(4)->colour() != colourFromWinValue(0x654321));
    QCOMPARE(third->statusLabel(2)->caption(), u"出差"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first); // earlier popups are gone
    QVERIFY(third);
}

void TestCalendarView::popupStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("room around") << QPoint(300, 300) << QPoint(330, 230);
    QTest::newRow("near the right edge") << QPoint(790, 300) << QPoint(800 - 98, 230);
    QTest::newRow("near the top") << QPoint(300, 20) << QPoint(330, 0);
    QTest::newRow("bottom right corner") << QPoint(799, 599) << QPoint(800 - 98, 600 - 238);
}

void TestCalendarView::popupStaysOnTheScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, placed);
    QCOMPARE(dayPopupPosition(pointer, DayPopup::kSize, QRect(0, 0, 800, 600)), placed);
    // A screen that does not begin at 0, 0 (a second monitor).
    const QPoint shift(100, 50);
    QCOMPARE(dayPopupPosition(pointer + shift, DayPopup::kSize, QRect(shift, QSize(800, 600))), placed + shift);
}

void TestCalendarView::popupBesideThePointerInsideTheScreen()
{
    Chosen c;
    const QRect available = c.app.window->screen()->availableGeometry();
    // The window against the right edge of the screen: a popup for the Sunday
    // column would stick out there, and is moved back in.
    c.app.window->move(available.right() + 1 - c.app.window->width(), available.top() + 100);
    for (int k : {8, 7}) {
        DayPopup* popup = c.pressCell(k);
        const QPoint pointer = c.cell(k)->mapToGlobal(QPoint(5, 5));
        QCOMPARE(popup->pos(), dayPopupPosition(pointer, popup->size(), available));
        QVERIFY(available.contains(popup->frameGeometry()));
        popup->close();
    }
    QCOMPARE(c.calendar()->popup()->pos().y(), c.cell(7)->mapToGlobal(QPoint(5, 5)).y() - 70);
    QVERIFY(c.calendar()->popup()->pos().x() < c.cell(7)->mapToGlobal(QPoint(5, 5)).x() + 30);
}

void TestCalendarView::noteEntryThroughTheTimer()
{
    Chosen c;
    auto* timer = c.app.find<QTimer>(u"时钟1"_s);
    QVERIFY(timer);
    DayPopup* popup = c.pressCell(8);
    QTest::mousePress(popup->statusLabel(2), Qt::LeftButton, {}, QPoint(5, 5));

    const QString typed = u"it's Order and <> sort"_s;
    c.app.dialogs.queueInput(typed);
    c.pressCell(8);
    QCOMPARE(popup->noteLabel()->text(), u"填写备注"_s);
    QTest::mousePress(popup->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QVERIFY(c.app.dialogs.shown().isEmpty()); // the box waits for the timer

    QTRY_COMPARE(c.app.dialogs.shown().size(), 1);
    QCOMPARE(c.app.dialogs.shown()[0].text, u"输入备注"_s);
    QVERIFY(!timer->isActive());
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].note, typed);
    QCOMPARE(rows[0].status, u"2"_s);

    // The number changes at the next fill, not before.
    QVERIFY(!c.cell(8)->hasNote());
    c.app.window->setSelectedName(u"小张"_s);
    QVERIFY(c.cell(8)->hasNote());
    QCOMPARE(c.cell(8)->captionColour(), QColor(255, 168, 255));
    QCOMPARE(c.cell(8)->background(), colourFromWinValue(8454143));
    const QImage picture = c.cell(8)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool magenta = false;
    for (int y = 0; y < picture.height() && !magenta; ++y) {
        for (int x = 0; x < picture.width() && !magenta; ++x)
            magenta = picture.pixel(x, y) == qRgb(255, 168, 255);
    }
    QVERIFY2(magenta, "the day number is drawn in light magenta");
    QVERIFY(!c.cell(9)->hasNote());
}

void TestCalendarView::noteTimerWithoutAPressedCellDoesNothing()
{
    Chosen c;
    auto* timer = c.app.find<QTimer>(u"时钟1"_s);
    c.app.dialogs.queueInput(u"x"_s);
    timer->start(0);
    QTRY_VERIFY(!timer->isActive());
    QTest::qWait(20);
    QVERIFY(c.app.dialogs.shown().isEmpty());
    QVERIFY(whoRows(c.app.database()).isEmpty());
}

void TestCalendarView::anotherPersonSeesWhite()
{
    Chosen c;
    DayPopup* popup = c.pressCell(8);
    QTest::mousePress(popup->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    c.app.window->setSelectedName(u"小李"_s);
    QCOMPARE(c.cell(8)->background(), QColor(Qt::white));
    c.app.window->setSelectedName(u"小张"_s);
    QCOMPARE(c.cell(8)->background(), kStatus3);
}

void TestCalendarView::dayCellLook()
{
    const QColor background = colourFromWinValue(8454143);
    auto picture = [&](bool note) {
        DayCell cell(1);
        cell.setState({true, 27, background, note, note ? u"备注"_s : QString()});
        return cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Caption pixels: inside the frame, not the background.
    auto captionPixels = [&](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x)
                n += image.pixel(x, y) == colour;
        }
        return n;
    };
    const QImage plain = picture(false);
    const QImage noted = picture(true);
    QCOMPARE(plain.size(), QSize(25, 24));
    for (const QImage& image : {plain, noted}) {
        for (int x = 0; x < 25; ++x) {
            QCOMPARE(image.pixel(x, 0), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(x, 23), qRgb(0, 0, 0));
        }
        for (int y = 0; y < 24; ++y) {
            QCOMPARE(image.pixel(0, y), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(24, y), qRgb(0, 0, 0));
        }
        QCOMPARE(image.pixel(2, 2), background.rgb());
    }
    const int black = captionPixels(plain, qRgb(0, 0, 0));
    QVERIFY(black > 0);
    QCOMPARE(captionPixels(plain, qRgb(255, 168, 255)), 0);
    QCOMPARE(captionPixels(noted, qRgb(0, 0, 0)), 0);
    // Bold: the same number with thicker strokes.
    QVERIFY2(captionPixels(noted, qRgb(255, 168, 255)) > black, "the number of a day with a note is bold");
}

QTEST_MAIN(TestCalendarView)
#include "tst_calendarview.moc"
