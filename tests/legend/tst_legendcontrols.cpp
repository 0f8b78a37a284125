/*
 * Tests the two legend widgets on their own. A LegendLabel signals left and right presses together
 * with the button, draws exactly what drawLegendLabel produces and keeps its colours as opaque
 * RGB. A ColourPicker opens a colour dialog from ScriptedDialogs, seeded with its current colour,
 * and emits colourChanged only when the answer differs.
 */
#include "legend/colourpicker.h"
#include "legend/legendlabel.h"
#include "legend/legendpainter.h"
#include "scripteddialogs.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

// Lets Qt::MouseButton sit in a QTest data column and be read back from the QVariant that a
// QSignalSpy records.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestLegendControls : public QObject {
    Q_OBJECT
private slots:
    void labelSignalsLeftAndRightPress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("signalled");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << true;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void labelSignalsLeftAndRightPress()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, signalled);
        LegendLabel label(u"休假"_s, QColor(255, 255, 128));
        label.resize(52, 16);
        label.show();
        QSignalSpy pressed(&label, &LegendLabel::pressed);
        QTest::mousePress(&label, button, {}, QPoint(10, 8));
        // A middle press emits nothing. A left or right press emits exactly one signal, whose
        // first argument is the pressed button.
        QCOMPARE(pressed.count(), signalled ? 1 : 0);
        if (signalled)
            QCOMPARE(pressed.first().first().value<Qt::MouseButton>(), button);
    }

    void labelDrawsAsThePainter_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QSize>("size");
        QTest::newRow("main window label") << u"正常上班"_s << QColor(255, 0, 0) << QSize(52, 16);
        QTest::newRow("empty caption") << QString() << QColor(0, 159, 0) << QSize(52, 16);
        QTest::newRow("day popup label") << u"普通加班"_s << QColor(0, 136, 255) << QSize(91, 20);
    }
    void labelDrawsAsThePainter()
    {
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(QSize, size);
        LegendLabel label;
        label.setCaption(caption);
        label.setColour(colour);
        label.resize(size);
        label.show();
        // The grab below needs the window exposed; before that, nothing has been painted.
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        const QImage expected = drawLegendLabel(caption, colour, size);
        // drawLegendLabel gets the label's size, so the 91 x 20 row checks that the picture
        // follows the widget size. The empty-caption row checks that a label still draws with no
        // text.
        QCOMPARE(label.picture(), expected);
        // What the screen shows is the same picture.
        QCOMPARE(label.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    void labelKeepsColoursOpaque()
    {
        LegendLabel label;
        label.setColour(QColor(10, 20, 30, 40));
        // The alpha of 40 is dropped.
        QCOMPARE(label.colour(), QColor(10, 20, 30));
        label.setColour(QColor::fromHsv(120, 255, 255));
        // An HSV colour is stored after conversion; hue 120 at full saturation and value is pure
        // green.
        QCOMPARE(label.colour(), label.colour().toRgb()); // kept as plain RGB
        QCOMPARE(label.colour(), QColor(0, 255, 0));
    }

    void pickerAsksFromCurrentColour()
    {
        ScriptedDialogs dialogs;
        ColourPicker picker(dialogs);
        picker.resize(104, 20);
        picker.show();
        picker.setColour(QColor(255, 0, 0));
        QSignalSpy changed(&picker, &ColourPicker::colourChanged);

        // ScriptedDialogs answers the next colour dialog from its queue and records the kind of
        // dialog and the text it opened with.
        dialogs.queueColor(QColor(1, 2, 3));
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, u"color"_s);
        QCOMPARE(dialogs.shown().first().text, QColor(255, 0, 0).name());
        QCOMPARE(picker.colour(), QColor(1, 2, 3));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QColor>(), QColor(1, 2, 3));

        // A cancelled dialog, and the same colour again, change nothing.
        QTest::mouseClick(&picker, Qt::LeftButton);
        // The previous click had nothing queued and counts as a cancel. The count of three shows
        // that every click still opened a dialog.
        dialogs.queueColor(QColor(1, 2, 3));
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCOMPARE(dialogs.shown().size(), 3);
        QCOMPARE(picker.colour(), QColor(1, 2, 3));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestLegendControls)
#include "tst_legendcontrols.moc"
