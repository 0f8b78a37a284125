/*
 * Drives the main window and the holiday editor through AppTestFixture. Each test sets the
 * fixture's clock so the calendar opens on a known month, and the fixture's dialogs record their
 * messages and answer from queued replies. Calendar tests read DayCell marks and tooltips. Pixel
 * tests render single cells and compare images to show that the 休/班 badge changes only its corner,
 * keeps the day number whole and stays readable at device pixel ratios 1, 1.5 and 2. Editor tests
 * open HolidaySettingsWindow from the welcome panel link, then add, change, remove and import
 * days, and read the results from the editor's list, the database and the calendar. The report
 * test checks that festival names appear escaped on the day-list page and change nothing else.
 */
#include "apptestfixture.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daykeys.h"
#include "holidays/holidaymark.h"
#include "holidays/holidaysettingswindow.h"
#include "holidays/holidaystore.h"
#include "legend/legend.h"
#include "legend/wincolour.h"
#include "report/reportbuilder.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/textencoding.h"
#include "welcome/welcomepanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// A tooltip as the user reads it.
QString shownText(const QString& toolTip)
{
    // Tooltips may be rich text; laying them out in a QTextDocument and taking the plain text lets
    // tests compare the words without markup.
    QTextDocument shown;
    shown.setHtml(toolTip);
    return shown.toPlainText();
}


const QColor kStatus3 = colourFromWinValue(8421631); // built-in "请假"

QImage imageOf(QWidget* widget)
{
    // Converting to RGB32 gives every grab the same pixel format, so pixel() values from two
    // images compare directly.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance per WCAG: each sRGB channel is linearised, then weighted. The ratio runs
    // from 1 for equal colours to 21 for white on black: (1 + 0.05) / (0 + 0.05).
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels of the mark's colour inside the rectangle.
int markPixels(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Antialiased strokes blend with the background: count those near the mark's hue.
            if (qAbs(pixel.red() - colour.red()) < 70 && qAbs(pixel.green() - colour.green()) < 70 &&
                qAbs(pixel.blue() - colour.blue()) < 70)
                ++count;
        }
    }
    return count;
}

HolidaySettingsWindow* openEditor(AppTestFixture& app)
{
    // The editor opens only through the welcome panel's link. A missing panel or link, or a link
    // still disabled because the window is locked, gives nullptr, so the caller's QVERIFY(editor)
    // fails.
    auto* panel = app.find<WelcomePanel>(u"外形框1"_s);
    QWidget* link = app.find(WelcomePanel::holidaySettingsLinkName());
    if (!panel || !link || !link->isEnabled())
        return nullptr;
    QTest::mouseClick(link, Qt::LeftButton);
    return app.window->findChild<HolidaySettingsWindow*>(u"HolidaySettingsWindow"_s);
}

// kindIndex picks the kind combo entry: as the list rows show, 0 is 法定节假日, 1 is 调休上班 and 2 is 普通日.
void fillForm(HolidaySettingsWindow* window, const QDate& date, int kindIndex, const QString& name)
{
    window->findChild<QDateEdit*>(u"holidayDate"_s)->setDate(date);
    window->findChild<QComboBox*>(u"holidayKind"_s)->setCurrentIndex(kindIndex);
    window->findChild<QLineEdit*>(u"holidayName"_s)->setText(name);
}

void click(HolidaySettingsWindow* window, const QString& button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
}

QStringList listRows(HolidaySettingsWindow* window)
{
    // Each row reads "date|kind|name" from the first three columns, the form the expected strings
    // use.
    QStringList rows;
    const QTableWidget* list = window->list();
    for (int row = 0; row < list->rowCount(); ++row)
        rows << list->item(row, 0)->text() + u'|' + list->item(row, 1)->text() + u'|' + list->item(row, 2)->text();
    return rows;
}

void showMonth(AppTestFixture& app, const QString& monthText)
{
    auto* selector = app.find<QComboBox>(u"组合框1"_s);
    // The month selector lists texts such as "2027年10月"; after one is chosen, fillCalendar redraws
    // the cells for that month.
    const int index = selector->findText(monthText);
    QVERIFY2(index >= 0, qPrintable(monthText));
    selector->setCurrentIndex(index);
    app.window->calendar()->fillCalendar();
}

DayCell* cellOfDayShown(AppTestFixture& app, int day)
{
    // The calendar has 42 cells, six weeks of seven days; the first cell whose day() equals the
    // number is returned, or nullptr if none shows it.
    for (int k = 1; k <= 42; ++k) {
        if (app.window->calendar()->cell(k)->day() == day)
            return app.window->calendar()->cell(k);
    }
    return nullptr;
}

} // namespace

class TestHolidayWindows : public QObject {
    Q_OBJECT
private slots:
    void october2026ShowsHolidaysAndMakeUpWorkday_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("tooltip");
        for (int day = 1; day <= 7; ++day)
            QTest::addRow("%d October", day) << day << u"休"_s << u"国庆节"_s;
        QTest::newRow("10 October, Saturday worked") << 10 << u"班"_s << u"国庆节 调休上班"_s;
        QTest::newRow("8 October") << 8 << QString() << QString();
        QTest::newRow("11 October, ordinary Sunday") << 11 << QString() << QString();
        QTest::newRow("31 October") << 31 << QString() << QString();
    }
    void october2026ShowsHolidaysAndMakeUpWorkday()
    {
        QFETCH(int, day);
        QFETCH(QString, mark);
        QFETCH(QString, tooltip);
        // The clock at 15 October 2026 makes the calendar open on October 2026, which the check
        // below confirms.
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        app.window->setSelectedName(u"小张"_s);
        QCOMPARE(app.window->calendar()->shownMonth(), QDate(2026, 10, 1));
        DayCell* cell = cellOfDayShown(app, day);
        QVERIFY(cell && cell->isVisible());
        QCOMPARE(cell->holiday().mark(), mark);
        QCOMPARE(shownText(cell->toolTip()), tooltip);
        QCOMPARE(cell->caption(), QString::number(day));
        // A mark must change neither the cell's caption nor its fixed size.
        QCOMPARE(cell->size(), DayCell::kSize);
    }

    // The mark is drawn in the corner only: the status colour elsewhere in the
    // cell is as on a cell without a mark, and the number is drawn whole.
    void markLeavesColourAndNumberAsTheyAre_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("note");
        QTest::newRow("holiday, no status") << int(HolidayKind::Holiday) << QColor(Qt::white) << false;
        QTest::newRow("holiday, status and note") << int(HolidayKind::Holiday) << kStatus3 << true;
        QTest::newRow("workday, status") << int(HolidayKind::Workday) << kStatus3 << false;
    }
    void markLeavesColourAndNumberAsTheyAre()
    {
        QFETCH(int, kind);
        QFETCH(QColor, background);
        QFETCH(bool, note);
        // The second field is the day number drawn in the cell; the note flag and its text go
        // together.
        const DayCellState state{true, 10, background, note, note ? u"备注"_s : QString()};
        DayCell plain(1);
        DayCell marked(2);
        plain.setState(state);
        marked.setState(state);
        marked.setHoliday({HolidayKind(kind), u"国庆节"_s});
        plain.show();
        marked.show();
        const QImage before = imageOf(&plain);
        const QImage after = imageOf(&marked);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(marked.background(), background);
        QCOMPARE(marked.captionColour(), plain.captionColour());

        // The cell less its one-pixel border is the area the badge is laid out in; holidayMarkEdge
        // is the badge together with the edge drawn round it.
        const QRect inside = marked.rect().adjusted(1, 1, -1, -1);
        const QRect markRect = holidayMarkRect(inside);
        const QRect edge = holidayMarkEdge(inside);
        QVERIFY(inside.contains(edge));
        // Without its number, the marked cell differs from the plain one only
        // in the badge and its edge: the status colour stays everywhere else.
        DayCell plainEmpty(3);
        DayCell markedEmpty(4);
        // With day 0 no number is drawn, so these two cells show only the background and the
        // badge.
        plainEmpty.setState({true, 0, background, false, {}});
        markedEmpty.setState({true, 0, background, false, {}});
        markedEmpty.setHoliday({HolidayKind(kind), u"国庆节"_s});
        plainEmpty.show();
        markedEmpty.show();
        const QImage plainGround = imageOf(&plainEmpty);
        const QImage markedGround = imageOf(&markedEmpty);
        int changedOutside = 0;
        for (int y = 0; y < markedGround.height(); ++y) {
            for (int x = 0; x < markedGround.width(); ++x) {
                if (!edge.contains(x, y) && markedGround.pixel(x, y) != plainGround.pixel(x, y))
                    ++changedOutside;
            }
        }
        QCOMPARE(changedOutside, 0);
        // The number moves aside for the badge but is drawn whole: as many of
        // its pixels as on the plain cell.
        const auto numberPixels = [](const QImage& numbered, const QImage& ground) {
            int count = 0;
            for (int y = 0; y < numbered.height(); ++y)
                for (int x = 0; x < numbered.width(); ++x)
                    count += numbered.pixel(x, y) != ground.pixel(x, y);
            return count;
        };
        QVERIFY(numberPixels(before, plainGround) > 0);
        QCOMPARE(numberPixels(after, markedGround), numberPixels(before, plainGround));
        // Holiday badges are filled red and workday badges blue; the tolerance in markPixels
        // allows for antialiasing.
        const QColor markColour = kind == int(HolidayKind::Holiday) ? QColor(0xD0, 0, 0) : QColor(0, 0x30, 0xA0);
        QVERIFY(markPixels(after, markRect, markColour) > 3);
        // The plain cell has none of the badge colour where the badge would be, so the count above
        // comes from the mark.
        QCOMPARE(markPixels(before, markRect, markColour), 0);
    }

    // The badge is big enough to read at every ratio, stands apart from every
    // legend colour behind it, and no day number, plain or noted, reaches it.
    void markIsReadableAndClearOfTheNumber_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("kind");
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            QTest::addRow("休 at %.1f", ratio) << ratio << int(HolidayKind::Holiday);
            QTest::addRow("班 at %.1f", ratio) << ratio << int(HolidayKind::Workday);
        }
    }
    void markIsReadableAndClearOfTheNumber()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, kind);
        const HolidayDay holiday{HolidayKind(kind), u"国庆节"_s};
        const QRect inside = QRect(QPoint(0, 0), DayCell::kSize).adjusted(1, 1, -1, -1);
        const QRect mark = holidayMarkRect(inside);
        QVERIFY2(mark.width() >= 11 && mark.height() >= 11, "a glyph needs 11 pixels to be read at ratio 1");
        // The badge and the pixel around it, on the device.
        const QRect guarded = QRectF(QRectF(mark.adjusted(-1, 0, 0, 1)).topLeft() * ratio,
                                     QRectF(mark.adjusted(-1, 0, 0, 1)).size() * ratio)
                                  .toAlignedRect();
        const auto render = [ratio](DayCell& cell) {
            // Every render starts from black at the same size, so images at one ratio compare
            // pixel by pixel.
            QImage image(DayCell::kSize * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            cell.render(&image);
            return image;
        };
        const Legend legend;
        // White stands for a day without a status, followed by every legend status colour from 1
        // to kStatusCount.
        QList<QColor> backgrounds{Qt::white};
        for (int status = 1; status <= Legend::kStatusCount; ++status)
            backgrounds << legend.entry(status).colour;
        for (const QColor& background : backgrounds) {
            DayCell empty(1);
            empty.setState({true, 0, background, false, {}});
            empty.setHoliday(holiday);
            const QImage badge = render(empty);
            // White strokes of the glyph on the badge's own colour.
            const QRect face = QRectF(QRectF(mark).topLeft() * ratio, QRectF(mark).size() * ratio).toAlignedRect();
            int white = 0;
            for (int y = face.top(); y <= face.bottom(); ++y)
                for (int x = face.left(); x <= face.right(); ++x)
                    white += qGray(badge.pixel(x, y)) > 200;
            // The badge needs at least 10 white pixels at ratio 1, scaled by area: int(22.5) = 22
            // at 1.5 and 40 at 2.
            QVERIFY2(white >= int(10 * ratio * ratio), qPrintable(background.name()));
            // Its edge stands apart from the status colour: a red 休 on a red day too.
            const QColor fill = kind == int(HolidayKind::Holiday) ? QColor(0xD0, 0, 0) : QColor(0, 0x30, 0xA0);
            // The sampled pixel lies in the guard column left of the badge, at the badge's middle
            // height: the edge drawn between the badge and the background.
            const QColor edge = badge.pixelColor(guarded.left(), face.center().y());
            QVERIFY2(contrast(edge, fill) >= 3.0, qPrintable(background.name()));
            // Two-digit days, each with and without a note. Any pixel that differs from the
            // number-free render belongs to the number or the note and must not fall inside the
            // badge or the pixel around it.
            for (const int day : {10, 18, 28, 31}) {
                for (const bool note : {false, true}) {
                    DayCell numbered(1);
                    numbered.setState({true, day, background, note, note ? u"备注"_s : QString()});
                    numbered.setHoliday(holiday);
                    const QImage image = render(numbered);
                    int numberPixels = 0;
                    for (int y = 0; y < image.height(); ++y) {
                        for (int x = 0; x < image.width(); ++x) {
                            if (image.pixel(x, y) == badge.pixel(x, y))
                                continue;
                            ++numberPixels;
                            QVERIFY2(!guarded.contains(x, y),
                                     qPrintable(u"%1 on %2 at %3,%4"_s.arg(day).arg(background.name()).arg(x).arg(y)));
                        }
                    }
                    QVERIFY(numberPixels > 0);
                }
            }
        }
    }

    void markStaysWhenTheDayIsMarked()
    {
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        app.window->setSelectedName(u"小张"_s);
        DayCell* cell = cellOfDayShown(app, 3);
        // Giving the day a status colour must keep its 休, and a full refill of the calendar must
        // draw the mark again.
        cell->setBackground(kStatus3);
        QCOMPARE(cell->holiday().mark(), u"休"_s);
        app.window->calendar()->fillCalendar();
        QCOMPARE(cellOfDayShown(app, 3)->holiday().mark(), u"休"_s);
    }

    // From the welcome panel's link: a 2027 holiday, not yet published, added in
    // the editor, shows on the calendar as a bundled one does.
    void userAdded2027HolidayShowsOnTheCalendar()
    {
        AppTestFixture app(QDateTime(QDate(2027, 9, 20), QTime(9, 0)));
        app.start();
        HolidaySettingsWindow* editor = openEditor(app);
        QVERIFY(editor);
        QVERIFY(editor->isModal());
        QCOMPARE(editor->windowTitle(), u"节假日设置"_s);
        fillForm(editor, QDate(2027, 10, 1), 0, u"国庆节"_s);
        click(editor, u"addButton"_s);
        fillForm(editor, QDate(2027, 9, 26), 1, u"国庆节"_s);
        click(editor, u"addButton"_s);
        // The list is in date order, so the workday of 26 September comes before 1 October
        // although it was added after it.
        QCOMPARE(listRows(editor), (QStringList{u"2027-09-26|调休上班|国庆节"_s, u"2027-10-01|法定节假日|国庆节"_s}));
        editor->close();

        app.window->setSelectedName(u"小张"_s);
        showMonth(app, u"2027年10月"_s);
        QCOMPARE(cellOfDayShown(app, 1)->holiday().mark(), u"休"_s);
        QCOMPARE(shownText(cellOfDayShown(app, 1)->toolTip()), u"国庆节"_s);
        // 2 October 2027 was neither entered nor bundled, so it shows no mark.
        QCOMPARE(cellOfDayShown(app, 2)->holiday().mark(), QString());
        showMonth(app, u"2027年09月"_s);
        QCOMPARE(cellOfDayShown(app, 26)->holiday().mark(), u"班"_s);
        // Adding two new dates raises no message box.
        QVERIFY(app.dialogs.messages().isEmpty());
    }

    void editorChangesAndRemovesEntries()
    {
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        HolidaySettingsWindow* editor = openEditor(app);
        QVERIFY(editor);
        fillForm(editor, QDate(2026, 10, 8), 0, u"<b>庙会</b>"_s);
        click(editor, u"addButton"_s);
        // Nothing chosen: change and remove say so and change nothing.
        editor->list()->clearSelection();
        click(editor, u"changeButton"_s);
        click(editor, u"removeButton"_s);
        QCOMPARE(app.dialogs.messages(),
                 (QStringList{u"请先在列表中选择要修改的日期。"_s, u"请先在列表中选择要删除的日期。"_s}));
        app.dialogs.clear();

        // Change the date and kind of the chosen entry.
        editor->list()->selectRow(editor->rowOfDate(QDate(2026, 10, 8)));
        // Choosing a row loads its entry into the form, and the name keeps its tags as typed.
        QCOMPARE(editor->findChild<QLineEdit*>(u"holidayName"_s)->text(), u"<b>庙会</b>"_s);
        fillForm(editor, QDate(2026, 10, 9), 2, u"照常"_s);
        click(editor, u"changeButton"_s);
        // The change replaces the 8 October entry with an ordinary-day entry on 9 October, so the
        // database has nothing for 8 October and the calendar treats it as an ordinary day.
        QCOMPARE(listRows(editor), QStringList{u"2026-10-09|普通日|照常"_s});
        QCOMPARE(HolidayCalendar(app.database()).dayOf(QDate(2026, 10, 8)), HolidayDay{});

        // A second entry on a date the user already has: No keeps the old one.
        fillForm(editor, QDate(2026, 10, 9), 0, u"新的"_s);
        // The queued No answers the replace question that the add raises for a date already in the
        // list.
        app.dialogs.queueAnswer(false);
        click(editor, u"addButton"_s);
        QCOMPARE(listRows(editor), QStringList{u"2026-10-09|普通日|照常"_s});
        QCOMPARE(app.dialogs.messages(), QStringList{u"2026-10-09 已有设置,是否替换?"_s});

        // Removing asks; No keeps it, Yes removes it.
        editor->list()->selectRow(0);
        // Removing asks for confirmation: No leaves the row in place, and Yes deletes it from both
        // the list and the store.
        app.dialogs.queueAnswer(false);
        click(editor, u"removeButton"_s);
        QCOMPARE(listRows(editor).size(), 1);
        editor->list()->selectRow(0);
        app.dialogs.queueAnswer(true);
        click(editor, u"removeButton"_s);
        QCOMPARE(listRows(editor), QStringList{});
        QCOMPARE(HolidayStore(app.database()).entries(), QList<HolidayEntry>{});
    }

    void editorImportsIcsThroughTheFileDialog_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind"); // the message box: a failure warns
        // DTEND is the day after the last day off, so the first event gives 1 and 2 May. "(休)"
        // marks a holiday and "补班" a make-up workday, both named 劳动节. That makes three days, next
        // to the 1 June entry already stored.
        QTest::newRow("good file")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//CN\r\n"
                          "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270501\r\n"
                          "DTEND;VALUE=DATE:20270503\r\nSUMMARY:劳动节(休)\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270425\r\n"
                          "SUMMARY:劳动节补班\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << QStringList{u"2027-04-25|调休上班|劳动节"_s, u"2027-05-01|法定节假日|劳动节"_s,
                           u"2027-05-02|法定节假日|劳动节"_s, u"2027-06-01|法定节假日|儿童节"_s}
            << u"已导入 3 天的节假日设置。"_s << u"inform"_s;
        // The file ends inside an unclosed event, so it is refused with a warning and only the
        // stored 1 June remains.
        QTest::newRow("malformed file") << QByteArray(
                                               "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270501\r\n")
                                        << QStringList{u"2027-06-01|法定节假日|儿童节"_s} << u"没有导入任何日期"_s
                                        << u"warn"_s;
    }
    void editorImportsIcsThroughTheFileDialog()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        QVERIFY(HolidayStore(app.database()).put({QDate(2027, 6, 1), HolidayKind::Holiday, u"儿童节"_s}));
        const QString path = app.folders.root() + u"holidays.ics"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        HolidaySettingsWindow* editor = openEditor(app);
        QVERIFY(editor);
        app.dialogs.queueFileName(std::nullopt); // cancelled: nothing happens
        click(editor, u"importButton"_s);
        QVERIFY(app.dialogs.messages().isEmpty());
        app.dialogs.queueFileName(path);
        click(editor, u"importButton"_s);
        QCOMPARE(listRows(editor), rows);
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().constFirst().contains(message), qPrintable(app.dialogs.messages().join(u'\n')));
        // The first dialog shown is the open-file dialog, with an *.ics filter in its title; the
        // last is the result box, either an information box or a warning.
        QCOMPARE(app.dialogs.shown().constFirst().kind, u"open"_s);
        QVERIFY(app.dialogs.shown().constFirst().title.contains(u"*.ics"_s));
        QCOMPARE(app.dialogs.shown().constLast().kind, kind);
    }

    // Over a day the user set, the import asks: No keeps the user's day. The days
    // of the import can then be removed in one step; the user's own stay.
    void editorKeepsUsersDaysAndRemovesAnImport()
    {
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        QVERIFY(HolidayStore(app.database()).put({QDate(2027, 5, 1), HolidayKind::Holiday, u"我家的"_s}));
        const QString path = app.folders.root() + u"五一.ics"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three events: 1 to 3 May as holidays, 25 April as a make-up workday given with a time of
        // day, and 26 April with a time and no 休 or 班, which is skipped.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270501\r\n"
                   "DTEND;VALUE=DATE:20270504\r\nSUMMARY:劳动节 休\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nDTSTART:20270425T090000\r\nSUMMARY:补班\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nDTSTART:20270426T090000\r\nSUMMARY:看牙\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();

        HolidaySettingsWindow* editor = openEditor(app);
        QVERIFY(editor);
        QVERIFY(editor->importList()->parentWidget()->isHidden()); // nothing imported yet
        app.dialogs.queueCancel(); // the read is cancelled: nothing happens
        app.dialogs.queueFileName(path);
        click(editor, u"importButton"_s);
        QCOMPARE(listRows(editor), QStringList{u"2027-05-01|法定节假日|我家的"_s});
        QVERIFY(app.dialogs.messages().isEmpty());

        app.dialogs.queueFileName(path);
        app.dialogs.queueAnswer(false); // keep the user's day
        click(editor, u"importButton"_s);
        // The workday event carries no name, so 25 April shows an empty name. After the No, 1 May
        // keeps the user's entry, and 2 and 3 May come from the file.
        QCOMPARE(listRows(editor), (QStringList{u"2027-04-25|调休上班|"_s, u"2027-05-01|法定节假日|我家的"_s,
                                                u"2027-05-02|法定节假日|劳动节"_s, u"2027-05-03|法定节假日|劳动节"_s}));
        const QStringList messages = app.dialogs.messages();
        QCOMPARE(messages.size(), 2);
        // The first message is the question about the day the user had already set.
        QVERIFY2(messages[0].contains(u"1 天(如 2027-05-01)"_s), qPrintable(messages[0]));
        QCOMPARE(messages[1], u"已导入 3 天的节假日设置。\n保留了您已设置的 1 天。\n"
                              u"跳过 1 个事件:有具体时间、没有写明休或班(1 个)。"_s);

        QCOMPARE(editor->importList()->count(), 1);
        // The import is listed by its file name, the fixture's clock time and its count of three
        // days.
        QVERIFY(editor->importList()->currentText().startsWith(u"五一.ics(2026-10-15 09:00 导入,3 天)"_s));
        app.dialogs.queueAnswer(true);
        // Removing the import takes out its three days; the user's 1 May is not part of the import
        // and stays.
        click(editor, u"removeImportButton"_s);
        QCOMPARE(listRows(editor), QStringList{u"2027-05-01|法定节假日|我家的"_s});
        QCOMPARE(editor->importList()->count(), 0);
    }

    // The report page names the festival after the weekday, escaped; other rows
    // are written as before.
    void reportRowsNameTheFestival()
    {
        AppTestFixture app(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
        app.start();
        QVERIFY(HolidayStore(app.database()).put({QDate(2026, 10, 12), HolidayKind::Holiday, u"<i>庙会</i> & 集"_s}));
        QStringList keys;
        for (int day = 1; day <= 31; ++day)
            keys << dayKeyOf(QDate(2026, 10, day));
        ReportContent shown;
        // The callback keeps the content the builder passes out, so the rows can be compared with
        // the page written to disk.
        ReportBuilder builder(app.context(), app.window->legend(),
                              [&](const QString&, const ReportContent& content) { shown = content; });
        QVERIFY(builder.buildDayListReport(u"小张"_s, keys));

        QFile file(builder.reportFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = decodeGb18030(file.readAll());
        QVERIFY(
            page.contains(u"2026年10月01<font color='#C0C0C0'>(星期四)</font> <font color='#C00000'>国庆节</font>"_s));
        QVERIFY(page.contains(
            u"2026年10月10<font color='#C0C0C0'>(星期六)</font> <font color='#C00000'>调休上班</font>"_s));
        QVERIFY(page.contains(u"<font color='#C00000'>&lt;i&gt;庙会&lt;/i&gt; &amp; 集</font>"_s));
        QVERIFY(!page.contains(u"<i>庙会"_s));
        // Nine red names: 1 to 7 October, the make-up workday on 10 October and the user's
        // festival on 12 October.
        QCOMPARE(page.count(u"<font color='#C00000'>"_s), 9);

        // Without the holiday texts the page is exactly the page of before.
        QCOMPARE(shown.rows.size(), 31);
        QCOMPARE(shown.rows.at(0).holiday, u"国庆节"_s);
        ReportContent withoutHolidays = shown;
        for (ReportRow& row : withoutHolidays.rows)
            row.holiday.clear();
        const QStringList names{u"国庆节"_s, u"调休上班"_s, u"&lt;i&gt;庙会&lt;/i&gt; &amp; 集"_s};
        // Removing each festival span must leave exactly the page that reportPage makes from the
        // same rows with the holiday field cleared, so the names add nothing else to the page.
        QString stripped = page;
        for (const QString& name : names)
            stripped.remove(u" <font color='#C00000'>"_s + name + u"</font>"_s);
        QCOMPARE(stripped, reportPage(withoutHolidays));
    }

    void editorLinkIsLockedUntilLogin()
    {
        AppTestFixture app;
        // Storing a value in the mypass field of passset before start makes the window start
        // locked.
        app.start([](Database& db) {
            Recordset rs(db);
            rs.openTable(schema::passset);
            rs.writeText(u"mypass"_s, u"another password"_s);
            rs.update();
        });
        QVERIFY(!app.window->isUnlocked());
        QVERIFY(!app.find(WelcomePanel::holidaySettingsLinkName())->isEnabled());
        app.window->unlockMainWindow();
        QVERIFY(app.find(WelcomePanel::holidaySettingsLinkName())->isEnabled());
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets that are shown and grabbed here need.
QTEST_MAIN(TestHolidayWindows)
#include "tst_holidaywindows.moc"
