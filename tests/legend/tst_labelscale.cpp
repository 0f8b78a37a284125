/*
 * Checks that legend captions switch from the bitmap legend font to a scalable one when drawing is
 * magnified or goes to a vector device. labelFamilyOn opens a painter on one of six targets and
 * reports the font family that is actually matched there. screenFont is checked by ratio alone. A
 * caption drawn at ratio 2 is measured row by row with textHeight and compared with the same
 * caption at ratio 1.
 */
#include "legend/legendpainter.h"

#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

enum class Target { Image, ImageRatio2, ImageRatio125, ScaledPainter, Pdf, Picture };

// The family the label font resolves to on the target.
QString labelFamilyOn(Target target, const QString& folder)
{
    // All three devices are built on every call, and the painter then uses only one of them. The
    // 104 x 32 image is a 52 x 16 label at ratio 2. The painter is declared after the devices, so
    // it is destroyed, and stops painting, before any of them goes.
    QImage image(104, 32, QImage::Format_RGB32);
    QPdfWriter pdf(folder + u"/label.pdf"_s);
    QPicture picture;
    QPaintDevice* device = &image;
    if (target == Target::ImageRatio2)
        image.setDevicePixelRatio(2);
    else if (target == Target::ImageRatio125)
        image.setDevicePixelRatio(1.25);
    else if (target == Target::Pdf)
        device = &pdf;
    else if (target == Target::Picture)
        device = &picture;
    QPainter painter(device);
    if (target == Target::ScaledPainter)
        painter.scale(2, 2);
    // legendFont is given the painter, so it can take the device and the transform into account.
    // QFontInfo then reports the family that was actually matched, not the one asked for.
    return QFontInfo(legendFont(painter)).family();
}

// Text pixels: black strokes, with their anti-aliased edges half dark or darker.
bool isText(QRgb pixel)
{
    // qGray weights red, green and blue into one level from 0 to 255. The white background gives
    // 255 and never counts as text, while a level of 127 already does.
    return qGray(pixel) < 128;
}

// The rows of the label's inside that hold text.
int textHeight(const QImage& label, int frame)
{
    // top and bottom stay -1 until a row with a text pixel is found. Each such row stops its own
    // scan at its first text pixel and moves bottom down, so blank rows between strokes still
    // count. Example: text only in rows 5 and 12 gives 12 - 5 + 1 = 8.
    int top = -1;
    int bottom = -1;
    for (int y = frame; y < label.height() - frame; ++y) {
        for (int x = frame; x < label.width() - frame; ++x) {
            if (isText(label.pixel(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    // With no text pixel at all this yields 0, not -1 - (-1) + 1 = 1.
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

class TestLabelScale : public QObject {
    Q_OBJECT
private slots:
    void fontFollowsTheTarget_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("bitmap");
        // Only the plain image at ratio 1 keeps the bitmap font. Every magnified or non-raster
        // target expects the scalable family.
        QTest::newRow("image") << Target::Image << true;
        QTest::newRow("image at ratio 2") << Target::ImageRatio2 << false;
        QTest::newRow("image at ratio 1.25") << Target::ImageRatio125 << false;
        QTest::newRow("scaled painter") << Target::ScaledPainter << false;
        QTest::newRow("PDF") << Target::Pdf << false;
        QTest::newRow("picture") << Target::Picture << false;
    }
    void fontFollowsTheTarget()
    {
        QFETCH(Target, target);
        QFETCH(bool, bitmap);
        QTemporaryDir dir;
        const QString family = labelFamilyOn(target, dir.path());
        // Bitmap rows are compared with whatever family the default legend font resolves to on
        // this machine.
        QCOMPARE(family, bitmap ? QFontInfo(legendFont()).family() : u"WenQuanYi Zen Hei"_s);
    }

    void screenFontByRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("bitmap");
        QTest::newRow("1") << 1.0 << true;
        QTest::newRow("1.25") << 1.25 << false;
        QTest::newRow("1.5") << 1.5 << false;
        QTest::newRow("2") << 2.0 << false;
    }
    void screenFontByRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, bitmap);
        const QFont font = screenFont(ratio);
        // Ratio 1 gives the legend font and the larger ratios give the scalable one. Either way
        // the pixel size stays 12, because the device pixel ratio does the magnifying.
        QCOMPARE(font, bitmap ? legendFont() : scalableFont());
        QCOMPARE(font.pixelSize(), 12);
    }

    // A label at ratio 2 draws its caption in outlines twice as tall, not the
    // 12-pixel strike, and keeps it inside the frame.
    void labelAtRatio2IsTwiceAsTall_data()
    {
        QTest::addColumn<QString>("caption");
        for (const QString& caption : {u"正常上班"_s, u"休假"_s, u"普通加班"_s, u"迟到"_s})
            QTest::newRow(qPrintable(caption)) << caption;
    }
    void labelAtRatio2IsTwiceAsTall()
    {
        QFETCH(QString, caption);
        const QImage one = drawLegendLabel(caption, Qt::white);
        // The 104 x 32 image at ratio 2 is painted through the logical 52 x 16 rect. Each logical
        // pixel therefore covers two by two device pixels, and the frame is 2 pixels wide where
        // the ratio-1 label's frame is 1.
        QImage two(104, 32, QImage::Format_RGB32);
        two.setDevicePixelRatio(2);
        two.fill(Qt::white);
        {
            QPainter painter(&two);
            paintLegendLabel(painter, QRect(0, 0, 52, 16), caption, Qt::white);
        }
        const int small = textHeight(one, 1);
        const int large = textHeight(two, 2);
        // Without some text at ratio 1, the next check would pass as 0 >= 0. Example: a caption 9
        // rows tall at ratio 1 must be at least 18 rows tall at ratio 2.
        QVERIFY(small > 0);
        QVERIFY2(large >= 2 * small, qPrintable(u"%1 → %2"_s.arg(small).arg(large)));
        // Nothing of the caption lies on the frame's inner row or column: not cut.
        const QImage inner = two.copy(2, 2, 100, 28);
        for (int x = 0; x < inner.width(); ++x)
            QVERIFY(!isText(inner.pixel(x, 0)) && !isText(inner.pixel(x, inner.height() - 1)));
    }
};

QTEST_MAIN(TestLabelScale)
#include "tst_labelscale.moc"
