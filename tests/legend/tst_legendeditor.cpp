/*
 * Tests the legend inside the running application. It covers the labels on the main window at
 * start, the single non-modal LegendEditor that a press on any label opens, and how the editor's
 * save, cancel and close paths reach the colorset rows, the per-status bitmap files and the main
 * labels. Each test starts an AppTestFixture, optionally changing the database before start, and
 * answers colour dialogs and questions through app.dialogs. storedRows and imageFiles take
 * snapshots of the table and the files, so a test can prove that nothing was written. bmpPixel
 * reads single pixels from a saved bitmap.
 */
#include "apptestfixture.h"
#include "legend/bmpimage.h"
#include "legend/colourpicker.h"
#include "legend/legend.h"
#include "legend/legendeditor.h"
#include "legend/legendlabel.h"
#include "legend/legendpainter.h"
#include "legend/wincolour.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

// Needed so the button columns of pressOpensOneEditor can hold Qt::MouseButton.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

const QStringList kBuiltinCaptions{u"正常上班"_s, u"休假"_s,     u"请假"_s,     u"缺勤"_s,
                                   u"代班"_s,     u"普通加班"_s, u"节日加班"_s, u"迟到"_s};
// Stored numbers for statuses 1 to 8 in the built-in table, in the form colourFromWinValue reads.
const QList<qint64> kBuiltinColours{255, 8454143, 8421631, 12632256, 40704, 16746496, 12615935, 12582847};
// Left edges of main labels 1 to 8; each label sits at top 21 with size 52 x 16.
const QList<int> kLefts{163, 218, 273, 328, 384, 439, 493, 547};

LegendLabel* mainLabel(const AppTestFixture& app, int n)
{
    // Only direct children of the window are searched. The editor is itself a child window and
    // names its previews the same way, so a recursive search could return a preview.
    return app.window->findChild<LegendLabel*>(u"标签Q"_s + QString::number(n), Qt::FindDirectChildrenOnly);
}

QList<LegendEditor*> editors(const AppTestFixture& app)
{
    QList<LegendEditor*> open;
    // findChildren searches the whole tree. Only visible editors are counted, so one that is
    // closed but not yet deleted is left out.
    for (LegendEditor* editor : app.window->findChildren<LegendEditor*>())
        if (editor->isVisible())
            open << editor;
    return open;
}

LegendEditor* openEditor(AppTestFixture& app)
{
    // A left press on label 1 at (5, 5) is one of the two presses that open the editor.
    QTest::mousePress(mainLabel(app, 1), Qt::LeftButton, {}, QPoint(5, 5));
    const QList<LegendEditor*> open = editors(app);
    // Returns null unless exactly one visible editor exists, so a second editor also fails the
    // caller's QVERIFY.
    return open.size() == 1 ? open.first() : nullptr;
}

QPushButton* buttonOf(QWidget* window, const QString& text)
{
    // Texts are matched whole, including the & of the mnemonic. The first match wins, and null
    // means there is none.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

struct Row {
    qint64 colour;
    QString caption;
    // Member-wise equality lets QCOMPARE compare whole lists of rows.
    bool operator==(const Row&) const = default;
};

QList<Row> storedRows(Database& db)
{
    QList<Row> rows;
    Recordset rs(db);
    rs.openTable(schema::colorset);
    // The index and the cursor advance together, so recordCount rows are read in table order.
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext())
        rows.append({rs.readNumber(u"colors"_s), rs.readText(u"biaoti"_s)});
    return rows;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives a marker, so it never compares equal to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QList<QByteArray> imageFiles(AppTestFixture& app)
{
    QList<QByteArray> files;
    // Status 0 is included, giving nine files from 0 to kStatusCount.
    for (int n = 0; n <= Legend::kStatusCount; ++n)
        files << fileBytes(legendImageFile(app.context().dataFolder, n));
    return files;
}

// The colour of a pixel of a 52 x 16 status image, y counted from the top.
QColor bmpPixel(const QByteArray& bytes, int x, int y)
{
    // A 24-bit bitmap starts with a 54-byte header. It then stores rows from the bottom up, each
    // 52 x 3 = 156 bytes; that is a multiple of 4, so there is no padding. 54 + 16 x 156 = 2550,
    // the file size the tests expect. Example: x = 1, y = 1 gives 54 + 14 x 156 + 3 = 2241.
    const qsizetype at = 54 + qsizetype(15 - y) * 156 + x * 3;
    // Each pixel is stored as blue, green, red.
    return QColor(quint8(bytes[at + 2]), quint8(bytes[at + 1]), quint8(bytes[at]));
}

} // namespace

class TestLegendEditor : public QObject {
    Q_OBJECT
private slots:
    void startShowsStoredLegendInFront()
    {
        AppTestFixture app;
        app.start();
        for (int n = 1; n <= 8; ++n) {
            LegendLabel* label = mainLabel(app, n);
            QVERIFY2(label, qPrintable(QString::number(n)));
            QCOMPARE(label->geometry(), QRect(kLefts[n - 1], 21, 52, 16));
            QCOMPARE(label->caption(), kBuiltinCaptions[n - 1]);
            // colourFromWinValue turns the stored number into the colour the label shows.
            QCOMPARE(label->colour(), colourFromWinValue(kBuiltinColours[n - 1]));
            QVERIFY(label->isVisible());
            // In front of the welcome panel, which lies over the legend row.
            QCOMPARE(app.window->childAt(label->geometry().center()), label);
            const QByteArray image = fileBytes(legendImageFile(app.context().dataFolder, n));
            QCOMPARE(image.size(), 2550);
        }
        QCOMPARE(fileBytes(legendImageFile(app.context().dataFolder, 0)).size(), 2550);
        QCOMPARE(app.window->legend().captionOfStatus(3), u"请假"_s);
    }

    // A stored caption that fails the length test (saved by hand or by an
    // older version): at the next start every status picture still shows what
    // the legend bar shows for that status, and no status takes another's look.
    void startWithAFailingCaptionKeepsPicturesAsTheBar_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("status 1") << 1;
        QTest::newRow("status 2") << 2;
        QTest::newRow("status 8") << 8;
    }
    void startWithAFailingCaptionKeepsPicturesAsTheBar()
    {
        QFETCH(int, status);
        AppTestFixture app;
        // The hook runs on the database before the application starts, so the failing row is
        // already stored when the legend first loads.
        app.start([status](Database& db) {
            // A QVERIFY here would only return from the lambda, so a failure aborts with qFatal
            // instead.
            if (!storeLegendRow(db, status, 0x123456, u"x"_s))
                qFatal("cannot store the legend row");
        });
        for (int n = 1; n <= 8; ++n) {
            LegendLabel* label = mainLabel(app, n);
            // Each status image must be exactly the drawing of what its main label shows.
            QCOMPARE(fileBytes(legendImageFile(app.context().dataFolder, n)),
                     encodeBmp24(drawLegendLabel(label->caption(), label->colour())));
            if (n != status)
                continue;
            // Checked only for the failed status: no other label may share both its caption and
            // its colour.
            for (int other = 1; other <= 8; ++other) {
                if (other != n) {
                    QVERIFY2(mainLabel(app, other)->caption() != label->caption() ||
                                 mainLabel(app, other)->colour() != label->colour(),
                             qPrintable(u"status %1 looks like status %2"_s.arg(n).arg(other)));
                }
            }
        }
    }

    void legendRowStaysInFront()
    {
        AppTestFixture app;
        app.start();
        const QPoint centre = mainLabel(app, 5)->geometry().center();
        // Raising this frame must not hide label 5. QTRY keeps polling, since the legend row may
        // be restacked later in the event loop.
        app.find(u"外形框1"_s)->raise();
        QTRY_COMPARE(app.window->childAt(centre), mainLabel(app, 5));

        auto* cover = new QLabel(app.window.get());
        // The cover spans x 150 to 630 and y 10 to 50, over every label from x 163 to 599 and y 21
        // to 37.
        cover->setGeometry(150, 10, 480, 40);
        cover->show();
        QTRY_COMPARE(app.window->childAt(centre), mainLabel(app, 5));
    }

    void pressOpensOneEditor_data()
    {
        QTest::addColumn<Qt::MouseButton>("first");
        QTest::addColumn<Qt::MouseButton>("second");
        QTest::newRow("left, then right") << Qt::LeftButton << Qt::RightButton;
        QTest::newRow("right, then left") << Qt::RightButton << Qt::LeftButton;
    }
    void pressOpensOneEditor()
    {
        QFETCH(Qt::MouseButton, first);
        QFETCH(Qt::MouseButton, second);
        AppTestFixture app;
        app.start();
        // A middle press opens nothing.
        QTest::mousePress(mainLabel(app, 3), Qt::MiddleButton, {}, QPoint(5, 5));
        QVERIFY(editors(app).isEmpty());

        QTest::mousePress(mainLabel(app, 3), first, {}, QPoint(5, 5));
        QCOMPARE(editors(app).size(), 1);
        LegendEditor* editor = editors(app).first();
        QVERIFY(editor->isWindow());
        // The editor is its own top-level window, owned by the main window, and not modal.
        QCOMPARE(editor->parentWidget(), app.window.get());
        QVERIFY(!editor->isModal());
        QCOMPARE(editor->windowTitle(), u"编辑考勤图例颜色"_s);

        // Minimized before the second press, to check that reopening restores it.
        editor->setWindowState(Qt::WindowMinimized);
        // On the offscreen platform, raising the editor logs this warning. ignoreMessage also
        // fails the test if the warning never comes.
        if (QGuiApplication::platformName() == u"offscreen"_s)
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        QTest::mousePress(mainLabel(app, 8), second, {}, QPoint(5, 5));
        // A press on another label with the other button reuses the same editor instead of opening
        // a second one.
        QCOMPARE(editors(app), QList<LegendEditor*>{editor});
        QVERIFY(!editor->isMinimized());
        // The main window stays usable while it is open.
        QVERIFY(app.window->isEnabled());
    }

    void editorFormHoldsEveryControl()
    {
        AppTestFixture app;
        app.start();
        LegendEditor* editor = openEditor(app);
        QVERIFY(editor);
        const QRect client = editor->rect();
        // Equal minimum and maximum sizes mean the form cannot be resized.
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        // Tops of the eight rows for each column. The three columns do not line up row by row, so
        // each has its own list.
        const QList<int> previewTops{20, 48, 76, 104, 132, 160, 188, 220};
        const QList<int> pickerTops{17, 46, 74, 101, 130, 158, 186, 218};
        const QList<int> boxTops{18, 46, 74, 102, 133, 161, 189, 217};
        for (int n = 1; n <= 8; ++n) {
            const QString number = QString::number(n);
            auto* preview = editor->findChild<LegendLabel*>(u"标签Q"_s + number);
            auto* picker = editor->findChild<ColourPicker*>(u"颜色选择器Q"_s + number);
            auto* box = editor->findChild<QLineEdit*>(u"编辑框Q"_s + number);
            QVERIFY(preview && picker && box);
            QCOMPARE(preview->geometry(), QRect(32, previewTops[n - 1], 52, 16));
            QCOMPARE(picker->geometry(), QRect(176, pickerTops[n - 1], 104, 20));
            QCOMPARE(box->geometry(), QRect(371, boxTops[n - 1], 80, 18));
            QVERIFY(client.contains(box->geometry()));
        }
        QPushButton* save = buttonOf(editor, u"保存设置(&S)"_s);
        QPushButton* cancel = buttonOf(editor, u"取消(&E)"_s);
        QVERIFY(save && cancel);
        QCOMPARE(save->geometry(), QRect(256, 271, 88, 25));
        QCOMPARE(cancel->geometry(), QRect(362, 271, 88, 25));
        QVERIFY(client.contains(save->geometry()) && client.contains(cancel->geometry()));
        int colourTexts = 0;
        int captionTexts = 0;
        for (QLabel* text : editor->findChildren<QLabel*>()) {
            // A bool adds 1 on a match, so each count is the number of QLabel children with that
            // text; eight means one per status.
            colourTexts += text->text() == u"编辑颜色："_s;
            captionTexts += text->text() == u"编辑文本："_s;
        }
        QCOMPARE(colourTexts, 8);
        QCOMPARE(captionTexts, 8);
    }

    void editorOpensWithWhatMainLabelsShow()
    {
        AppTestFixture app;
        // Row 4 fails the length test: the main label keeps its initial caption,
        // the file's built-in one for status 4.
        bool stored = false;
        // A QVERIFY inside the lambda would only return from the lambda, so the result is carried
        // out in stored and checked after start.
        app.start([&](Database& db) { stored = storeLegendRow(db, 4, 0x123456, u"x"_s); });
        QVERIFY(stored);
        QCOMPARE(mainLabel(app, 4)->caption(), u"缺勤"_s);
        LegendEditor* editor = openEditor(app);
        QVERIFY(editor);
        // The preview, picker and caption box of each row all start from the main label, not from
        // the stored row.
        for (int n = 1; n <= 8; ++n) {
            QCOMPARE(editor->preview(n)->caption(), mainLabel(app, n)->caption());
            QCOMPARE(editor->preview(n)->colour(), mainLabel(app, n)->colour());
            QCOMPARE(editor->picker(n)->colour(), mainLabel(app, n)->colour());
            QCOMPARE(editor->captionBox(n)->text(), mainLabel(app, n)->caption());
        }
        QCOMPARE(editor->preview(4)->colour(), QColor(192, 192, 192)); // built-in 缺勤
    }

    void editsShowInPreviewOnly()
    {
        AppTestFixture app;
        app.start();
        const QList<Row> rowsBefore = storedRows(app.database());
        const QList<QByteArray> imagesBefore = imageFiles(app);
        LegendEditor* editor = openEditor(app);
        QVERIFY(editor);

        app.dialogs.queueColor(QColor(10, 20, 30));
        QTest::mouseClick(editor->picker(3), Qt::LeftButton);
        // The dialog opens with the current colour of status 3, passed by its name.
        QCOMPARE(app.dialogs.shown().last().text, QColor(255, 128, 128).name());
        QCOMPARE(editor->preview(3)->colour(), QColor(10, 20, 30));
        // A cancelled colour dialog keeps the colour.
        QTest::mouseClick(editor->picker(3), Qt::LeftButton);
        QCOMPARE(editor->preview(3)->colour(), QColor(10, 20, 30));

        // Caption edits reach the preview at once, an empty caption included.
        editor->captionBox(6)->setText(QString());
        QCOMPARE(editor->preview(6)->caption(), QString());
        editor->captionBox(6)->setText(u"加"_s);
        QCOMPARE(editor->preview(6)->caption(), u"加"_s);

        // Nothing leaves the editor before a save: main labels, rows and image files are as they
        // were.
        QCOMPARE(mainLabel(app, 3)->colour(), QColor(255, 128, 128));
        QCOMPARE(mainLabel(app, 6)->caption(), u"普通加班"_s);
        QCOMPARE(storedRows(app.database()), rowsBefore);
        QCOMPARE(imageFiles(app), imagesBefore);
    }

    void saveWritesRowsImagesAndLegend()
    {
        AppTestFixture app;
        app.start();
        const QString folder = app.context().dataFolder;
        QPointer<LegendEditor> editor = openEditor(app);
        QVERIFY(editor);

        app.dialogs.queueColor(QColor(10, 20, 30));
        QTest::mouseClick(editor->picker(2), Qt::LeftButton);
        editor->captionBox(6)->setText(u"加班甲"_s);
        // Status 7 loses its caption and changes colour.
        app.dialogs.queueColor(QColor(40, 50, 60));
        QTest::mouseClick(editor->picker(7), Qt::LeftButton);
        editor->captionBox(7)->setText(QString());

        // An unchanged status's image is rewritten too; a missing 0.bmp comes back.
        QFile five(legendImageFile(folder, 5));
        QVERIFY(five.open(QIODevice::WriteOnly));
        five.write("stale");
        five.close();
        QVERIFY(QFile::remove(legendImageFile(folder, 0)));

        // Saving closes the editor; QTRY waits until it is deleted.
        QTest::mouseClick(buttonOf(editor, u"保存设置(&S)"_s), Qt::LeftButton);
        QTRY_VERIFY(editor.isNull());
        // Only the two colour dialogs were shown, so saving asks nothing.
        QCOMPARE(app.dialogs.shown().size(), 2); // the two colour dialogs, nothing asked

        QList<Row> expectedRows;
        for (int n = 1; n <= 8; ++n)
            expectedRows.append({kBuiltinColours[n - 1], kBuiltinCaptions[n - 1]});
        // Row 7 is stored with the new colour and the empty caption, even though that caption
        // fails the length test.
        expectedRows[1].colour = winValueOfColour(QColor(10, 20, 30));
        expectedRows[5].caption = u"加班甲"_s;
        expectedRows[6] = {winValueOfColour(QColor(40, 50, 60)), QString()};
        QCOMPARE(storedRows(app.database()), expectedRows);

        // The images picture the live legend; the emptied row 7 keeps what it showed.
        for (int n = 1; n <= 8; ++n) {
            const QByteArray bytes = fileBytes(legendImageFile(folder, n));
            QCOMPARE(bytes.size(), 2550);
            const Row& row = n == 7 ? Row{kBuiltinColours[6], kBuiltinCaptions[6]} : expectedRows[n - 1];
            QCOMPARE(bytes, encodeBmp24(drawLegendLabel(row.caption, colourFromWinValue(row.colour))));
        }
        // Pixel (1, 1) lies inside the frame, so it shows the fill colour.
        QCOMPARE(bmpPixel(fileBytes(legendImageFile(folder, 2)), 1, 1), QColor(10, 20, 30));
        // Row 7's pixel is its built-in colour, not the (40, 50, 60) just stored.
        QCOMPARE(bmpPixel(fileBytes(legendImageFile(folder, 7)), 1, 1), QColor(255, 128, 192));
        QCOMPARE(fileBytes(legendImageFile(folder, 0)), encodeBmp24(builtinStatusImage(0)));

        QCOMPARE(mainLabel(app, 2)->colour(), QColor(10, 20, 30));
        QCOMPARE(mainLabel(app, 6)->caption(), u"加班甲"_s);
        // The emptied row fails the length test: its label keeps caption and colour.
        QCOMPARE(mainLabel(app, 7)->caption(), u"节日加班"_s);
        QCOMPARE(mainLabel(app, 7)->colour(), QColor(255, 128, 192));
        // The new colour maps back to status 2.
        QCOMPARE(app.window->legend().statusOfColour(QColor(10, 20, 30)), 2);

        // The next opening starts from what the main window shows.
        LegendEditor* again = openEditor(app);
        // openEditor succeeds here only because the first editor is gone, leaving exactly one
        // visible editor.
        QVERIFY(again);
        QCOMPARE(again->preview(7)->caption(), u"节日加班"_s);
        QCOMPARE(again->preview(2)->colour(), QColor(10, 20, 30));
    }

    void failedSaveKeepsEditorAndImages()
    {
        AppTestFixture app;
        app.start();
        const QList<Row> rowsBefore = storedRows(app.database());
        const QList<QByteArray> imagesBefore = imageFiles(app);
        QPointer<LegendEditor> editor = openEditor(app);
        QVERIFY(editor);
        editor->captionBox(3)->setText(u"病假"_s);
        // The file stops taking changes (as a full disk would).
        QCOMPARE(sqlite3_exec(app.database().handle(), "PRAGMA query_only = ON", nullptr, nullptr, nullptr), SQLITE_OK);
        // Cleared so the message count below covers only the save.
        app.dialogs.clear();

        QTest::mouseClick(buttonOf(editor, u"保存设置(&S)"_s), Qt::LeftButton);
        QVERIFY(!editor.isNull());
        QCOMPARE(editor->captionBox(3)->text(), u"病假"_s);
        // Exactly one message reports the failure. The main label and the image files are
        // untouched, so a failed row write leaves the images as they were.
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(u"没有写入数据库"_s),
                 qPrintable(app.dialogs.messages().first()));
        QCOMPARE(mainLabel(app, 3)->caption(), u"请假"_s);
        QCOMPARE(imageFiles(app), imagesBefore);
        // Writes are allowed again before the rows are compared.
        QCOMPARE(sqlite3_exec(app.database().handle(), "PRAGMA query_only = OFF", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QCOMPARE(storedRows(app.database()), rowsBefore);
    }

    void anImageThatCannotBeWrittenIsReported()
    {
        AppTestFixture app;
        app.start();
        const QString image = legendImageFile(app.context().dataFolder, 4);
        // Something in the way of the image that no write can replace.
        QVERIFY(QFile::remove(image));
        // A directory holding another directory now sits at the image's path. The file can neither
        // be opened for writing nor replaced by removing an empty folder.
        QVERIFY(QDir().mkpath(image + u"/inside"_s));
        QPointer<LegendEditor> editor = openEditor(app);
        QVERIFY(editor);
        editor->captionBox(4)->setText(u"半天"_s);
        app.dialogs.clear();
        QTest::mouseClick(buttonOf(editor, u"保存设置(&S)"_s), Qt::LeftButton);
        // The rows were stored, so the editor closes even though one image failed.
        QTRY_VERIFY(editor.isNull()); // the rows are committed
        QCOMPARE(storedRows(app.database()).at(3).caption, u"半天"_s);
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().contains(u"图例图片无法写入文件"_s),
                 qPrintable(app.dialogs.messages().first()));
        // The failure at image 4 still leaves image 5 a full 2550-byte bitmap.
        QCOMPARE(fileBytes(legendImageFile(app.context().dataFolder, 5)).size(), 2550);
    }

    void longCaptionIsCutToColumnWidth()
    {
        AppTestFixture app;
        app.start();
        LegendEditor* editor = openEditor(app);
        QVERIFY(editor);
        // Sixty characters are cut to fifty, both in the preview and in the stored row.
        editor->captionBox(1)->setText(QString(60, u'班'));
        QCOMPARE(editor->preview(1)->caption(), QString(50, u'班'));
        // saveLegend is called directly, without clicking the button.
        editor->saveLegend();
        QCOMPARE(storedRows(app.database()).first().caption, QString(50, u'班'));
    }

    void cancelAsksFirst()
    {
        AppTestFixture app;
        app.start();
        const QList<Row> rowsBefore = storedRows(app.database());
        const QList<QByteArray> imagesBefore = imageFiles(app);
        QPointer<LegendEditor> editor = openEditor(app);
        QVERIFY(editor);
        app.dialogs.queueColor(QColor(10, 20, 30));
        QTest::mouseClick(editor->picker(1), Qt::LeftButton);
        editor->captionBox(1)->setText(u"改了"_s);
        QPushButton* cancel = buttonOf(editor, u"取消(&E)"_s);

        // Answering no to the question keeps the editor open with every edit in it.
        app.dialogs.queueAnswer(false);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(app.dialogs.shown().last().kind, u"ask"_s);
        QCOMPARE(app.dialogs.shown().last().text, u"是否确认退出设置?"_s);
        QCOMPARE(app.dialogs.shown().last().title, u"询问"_s);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->preview(1)->colour(), QColor(10, 20, 30));
        QCOMPARE(editor->preview(1)->caption(), u"改了"_s);
        QCOMPARE(editor->captionBox(1)->text(), u"改了"_s);

        // Answering yes closes the editor and discards the edits; rows, images and main label 1
        // stay as they were.
        app.dialogs.queueAnswer(true);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(storedRows(app.database()), rowsBefore);
        QCOMPARE(imageFiles(app), imagesBefore);
        QCOMPARE(mainLabel(app, 1)->caption(), u"正常上班"_s);
        QCOMPARE(mainLabel(app, 1)->colour(), QColor(255, 0, 0));
    }

    void closeBoxWritesNothing()
    {
        AppTestFixture app;
        app.start();
        const QList<Row> rowsBefore = storedRows(app.database());
        const QList<QByteArray> imagesBefore = imageFiles(app);
        QPointer<LegendEditor> editor = openEditor(app);
        QVERIFY(editor);
        editor->captionBox(2)->setText(u"改了"_s);
        app.dialogs.clear();
        // Closing the window asks nothing and writes nothing; close returns true because the close
        // is accepted.
        QVERIFY(editor->close());
        QTRY_VERIFY(editor.isNull());
        QVERIFY(app.dialogs.shown().isEmpty());
        QCOMPARE(storedRows(app.database()), rowsBefore);
        QCOMPARE(imageFiles(app), imagesBefore);
        QCOMPARE(mainLabel(app, 2)->caption(), u"休假"_s);
    }
};

QTEST_MAIN(TestLegendEditor)
#include "tst_legendeditor.moc"
