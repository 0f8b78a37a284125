#include "apptestfixture.h"
#include "calendar/daykeys.h"
#include "legend/legendpainter.h"
#include "report/reportbuilder.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "store/textencoding.h"
#include "testdatabase.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

constexpr int kDays = 45; // more than the rows beside the tally cell

QString noteOfDay(int day)
{
    if (day % 5 == 0)
        return u"第%1天<b>&\n第二行\t加班"_s.arg(day);
    return day % 3 == 0 ? u"备注%1"_s.arg(day) : QString();
}

// 45 days from 1 March 2012, each status in turn, notes on some of them.
bool addDays(Database& db)
{
    for (int day = 0; day < kDays; ++day) {
        const QDate date = QDate(2012, 3, 1).addDays(day);
        if (!addTestRecord(db, u"小张"_s, dayKeyOf(date), QString::number(day % 9), noteOfDay(day)))
            return false;
    }
    return true;
}

StatisticsWindow* openFor(AppTestFixture& app, const QString& name)
{
    app.window->setSelectedName(name);
    app.find<QPushButton>(u"按钮2"_s)->click();
    return app.window->findChild<StatisticsWindow*>();
}

void press(StatisticsWindow* window, int number)
{
    window->findChild<PictureButton*>(u"超级按钮"_s + QString::number(number))->click();
}

QTextTable* pageTable(QTextDocument& page)
{
    for (auto it = page.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            return table;
    }
    return nullptr;
}

QTextBlock blockContaining(QTextDocument& page, const QString& text)
{
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

// Where `text` starts in the document, in pixels from the left.
qreal xOf(QTextDocument& page, const QString& text)
{
    const QTextBlock block = blockContaining(page, text);
    if (!block.isValid())
        return -1;
    const int at = int(block.text().indexOf(text));
    const QTextLine line = block.layout()->lineForTextPosition(at);
    return page.documentLayout()->blockBoundingRect(block).left() + line.cursorToX(at);
}

QString dateOfDay(int day)
{
    return displayDateOfKey(dayKeyOf(QDate(2012, 3, 1).addDays(day))) + u"日"_s;
}

} // namespace

class TestReportView : public QObject {
    Q_OBJECT
private slots:
    // The status pictures are redrawn for a screen of more than one pixel per
    // pixel: the frame stays one logical pixel of solid black and the colour is
    // the file's, where an enlarged 52 x 16 bitmap would smear grey edges.
    void statusPicturesAreSharpAtHighRatios_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3") << 3.0;
    }
    void statusPicturesAreSharpAtHighRatios()
    {
        QFETCH(qreal, ratio);
        const QImage file = builtinStatusImage(3);
        const QColor colour = file.pixelColor(1, 1);
        const QImage sharp = sharpStatusPicture(file, u"请假"_s, ratio);
        QCOMPARE(sharp.devicePixelRatio(), ratio);
        QCOMPARE(sharp.size(), (QSizeF(file.size()) * ratio).toSize());
        const int frame = int(std::floor(ratio));
        for (int i = 0; i < frame; ++i) {
            for (int x = 0; x < sharp.width(); ++x) {
                QCOMPARE(sharp.pixelColor(x, i), QColor(Qt::black));
                QCOMPARE(sharp.pixelColor(x, sharp.height() - 1 - i), QColor(Qt::black));
            }
            for (int y = 0; y < sharp.height(); ++y) {
                QCOMPARE(sharp.pixelColor(i, y), QColor(Qt::black));
                QCOMPARE(sharp.pixelColor(sharp.width() - 1 - i, y), QColor(Qt::black));
            }
        }
        QCOMPARE(sharp.pixelColor(int(2 * ratio), int(2 * ratio)), colour);
        // The caption is drawn: dark strokes inside the frame.
        int dark = 0;
        for (int y = int(ratio) + 1; y < sharp.height() - int(ratio) - 1; ++y)
            for (int x = int(ratio) + 1; x < sharp.width() - int(ratio) - 1; ++x)
                dark += qGray(sharp.pixel(x, y)) < 60;
        QVERIFY(dark > int(20 * ratio));
    }

    // At ratio 1 the picture is the file itself, pixel for pixel.
    void statusPictureAtRatioOneIsTheFile()
    {
        const QImage file = builtinStatusImage(5);
        QCOMPARE(sharpStatusPicture(file, u"代班"_s, 1.0), file);
        // Without a caption to draw, nothing can be redrawn.
        QCOMPARE(sharpStatusPicture(file, QString(), 2.0), file);
    }

    void longReportShowsEveryDayAndWritesTheSamePage()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addDays(app.database()));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        press(window, 7);
        QTextDocument& page = *window->reportView()->document();
        page.documentLayout()->documentSize();

        // The file is the builder's page, whatever the view makes of it.
        const QList<ReportRecord> records = fetchRecords(app.database(), allRecordsQuery(app.database(), u"小张"_s));
        QFile file(reportFilePath(app.context().dataFolder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(decodeGb18030(file.readAll()), buildRecordListPage(u"小张"_s, records, app.window->legend()));

        QCOMPARE(page.metaInformation(QTextDocument::DocumentTitle), u"小张 - 统计信息"_s);
        const QString text = page.toPlainText();
        QVERIFY(text.contains(u"总计(%1天)"_s.arg(kDays)));
        QCOMPARE(text.count(u"日(星期"_s), kDays);
        qsizetype previous = -1;
        for (int day = 0; day < kDays; ++day) {
            const qsizetype at = text.indexOf(dateOfDay(day));
            QVERIFY2(at > previous, qPrintable(dateOfDay(day)));
            previous = at;
            const QString note = noteOfDay(day);
            if (!note.isEmpty())
                QVERIFY2(text.contains(QString(note).replace(u'\t', u' ')), qPrintable(note));
        }
        // A row after the table: its caption, and its note's second line on a line of its own.
        const QTextBlock late = blockContaining(page, dateOfDay(40));
        QVERIFY(late.isValid());
        QVERIFY(late.text().contains(app.window->legend().captionOfStatus(40 % 9)));
        QCOMPARE(late.layout()->lineCount(), 2);
        QVERIFY(!page.resource(QTextDocument::ImageResource, QUrl(u"4.bmp"_s)).value<QPixmap>().isNull());
    }

    void rowsAfterTheTableKeepItsColumns()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addDays(app.database()));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        press(window, 7);
        QTextDocument& page = *window->reportView()->document();
        page.documentLayout()->documentSize();
        QTextTable* table = pageTable(page);
        QVERIFY(table);
        QCOMPARE(table->rows(), 3 + kTallyRowSpan); // blank, heading, rule, then the rows beside the tally

        // Day 2 lies in the table, day 41 after it; their cells start at the same places.
        QCOMPARE(xOf(page, dateOfDay(41)), xOf(page, dateOfDay(2)));
        QCOMPARE(xOf(page, u"备注42"_s), xOf(page, u"备注3"_s));
        QVERIFY(xOf(page, u"备注42"_s) > xOf(page, dateOfDay(41)) + 300);
    }

    void shortReportAfterALongOneIsThePageAgain()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addDays(app.database()));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        press(window, 7);
        QVERIFY(window->reportView()->document()->toPlainText().contains(u"总计(%1天)"_s.arg(kDays)));
        press(window, 1); // this month: May 2012, 31 days without records
        const QString text = window->reportView()->document()->toPlainText();
        QVERIFY(text.contains(u"总计(31天)"_s));
        QVERIFY(!text.contains(dateOfDay(0)));
        press(window, 7);
        QCOMPARE(window->reportView()->document()->toPlainText().count(u"日(星期"_s), kDays);
    }

    void pageWidthDoesNotFollowTheWindow()
    {
        AppTestFixture app;
        app.start();
        QVERIFY(addDays(app.database()));
        StatisticsWindow* window = openFor(app, u"小张"_s);
        press(window, 7);
        ReportView* view = window->reportView();
        const QSizeF before = view->document()->size();
        window->showNormal();
        window->resize(1000, 500);
        QCoreApplication::processEvents();
        QCOMPARE(view->document()->size(), before);
    }
};

QTEST_MAIN(TestReportView)
#include "tst_reportview.moc"
