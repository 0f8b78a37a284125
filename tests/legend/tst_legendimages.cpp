/*
 * Checks the legend image code from three sides: the 24-bit bitmap encoder and its file writer,
 * the label painter that draws a one-pixel black frame around a coloured field with a centred
 * caption, and the conversion between packed colour values and QColor. Helpers read header fields
 * and pixels straight out of the encoded bytes, and scan images for the box of pixels that differ
 * from a background, so each test compares bytes or pixel positions rather than relying only on a
 * decoder. Data slots feed rows to the test slot of the same base name. Built-in status images are
 * checked against freshly drawn labels, and bundled resource pictures against their expected
 * sizes.
 */
#include "legend/bmpimage.h"
#include "legend/legendpainter.h"
#include "legend/wincolour.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Reads the four bytes starting at offset at as a little-endian unsigned number, the byte order
// BMP header fields use; at through at + 3 must lie inside bytes.
quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Two-byte form of u32At, used for the reserved, planes and bits-per-pixel fields.
quint16 u16At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Signed form, for width, height and resolution, which the format stores as signed values; a
// negative height would mean rows stored top row first.
qint32 i32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

// The colour stored in a 24-bit bitmap at (x, y), counting y from the top of the picture.
QColor bmpPixel(const QByteArray& bytes, int x, int y)
{
    // Width and height are read back from the information header at offsets 18 and 22, so the
    // helper works for any size the encoder wrote.
    const int width = i32At(bytes, 18);
    const int height = i32At(bytes, 22);
    // Each stored row is padded to a multiple of four bytes: for width 52 the 156 pixel bytes
    // already divide by four, so (156 + 3) / 4 * 4 stays 156; for width 5 the 15 bytes round up to
    // 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    // Rows follow the 54 header bytes bottom row first, so picture row y lives in stored row
    // height - 1 - y; for 52x16, y = 0 starts at 54 + 15 * 156 = 2394.
    const qsizetype at = 54 + qsizetype(height - 1 - y) * rowBytes + x * 3;
    // Each pixel is stored as blue, green, red, so red sits two bytes past the pixel's start.
    return QColor(quint8(bytes[at + 2]), quint8(bytes[at + 1]), quint8(bytes[at]));
}

// The box holding every pixel that differs from the background, or an empty rect.
QRect inkBox(const QImage& image, QRgb background)
{
    // A null rect united with the first 1x1 rect becomes that rect, so the box grows from the
    // first qualifying pixel; if none qualifies it stays empty.
    QRect box;
    // Black is skipped along with the background, so an empty result means the image holds nothing
    // but the background colour and black.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background && image.pixel(x, y) != qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Like inkBox, but counting black pixels inside the frame as ink too.
QRect captionBox(const QImage& image, QRgb background)
{
    QRect box;
    // The loops skip the outermost row and column on each side, so a one-pixel frame is never
    // counted while black caption pixels inside are; on a larger canvas a painted label's own
    // frame lies inside this range and is counted.
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies rows that the slot of
// the same base name reads with QFETCH, once per row.
class TestLegendImages : public QObject {
    Q_OBJECT

private slots:
    void bmpHeaderOfStatusImage();
    void bmpRowsBottomUpInBlueGreenRed();
    void bmpPadsRows_data();
    void bmpPadsRows();
    void bmpOfNullImageIsEmpty();
    void writeBmpReplacesFileWhole();
    void writeBmpFailsInMissingFolder();

    void labelFrameAndBackground_data();
    void labelFrameAndBackground();
    void captionCentredInsideRows2To13_data();
    void captionCentredInsideRows2To13();
    void longCaptionClippedInsideFrame();
    void labelFontIsBitmapSong();
    void paintsIntoGivenRectOnly();

    void statusImageZeroIsPlainWhite();
    void builtinStatusImages_data();
    void builtinStatusImages();
    void noBuiltinImageOutsideZeroToEight();

    void winColourRoundTrip_data();
    void winColourRoundTrip();
    void winColourIgnoresTopByte();

    void resourcePictures_data();
    void resourcePictures();
};

void TestLegendImages::bmpHeaderOfStatusImage()
{
    const QByteArray bytes = encodeBmp24(drawLegendLabel(u"休假"_s, QColor(255, 255, 128)));
    // The default label is 52 by 16: each row is 52 * 3 = 156 bytes, already a multiple of four,
    // so the pixels take 156 * 16 = 2496 bytes and the file 54 + 2496 = 2550.
    QCOMPARE(bytes.size(), 2550);
    QCOMPARE(bytes.left(2), "BM"_ba);
    QCOMPARE(u32At(bytes, 2), 2550u);  // file size
    QCOMPARE(u16At(bytes, 6), 0);      // reserved
    QCOMPARE(u16At(bytes, 8), 0);      // reserved
    // 54 is the 14-byte file header plus the 40-byte information header, with no palette between
    // them and the pixels.
    QCOMPARE(u32At(bytes, 10), 54u);   // pixel offset
    QCOMPARE(u32At(bytes, 14), 40u);   // information header size
    QCOMPARE(i32At(bytes, 18), 52);    // width
    QCOMPARE(i32At(bytes, 22), 16);    // height, positive: bottom row first
    QCOMPARE(u16At(bytes, 26), 1);     // planes
    QCOMPARE(u16At(bytes, 28), 24);    // bits per pixel
    QCOMPARE(u32At(bytes, 30), 0u);    // compression
    QCOMPARE(u32At(bytes, 34), 2496u); // image size
    QCOMPARE(i32At(bytes, 38), 0);     // horizontal resolution
    QCOMPARE(i32At(bytes, 42), 0);     // vertical resolution
    QCOMPARE(u32At(bytes, 46), 0u);    // colours used
    QCOMPARE(u32At(bytes, 50), 0u);    // important colours
}

void TestLegendImages::bmpRowsBottomUpInBlueGreenRed()
{
    QImage image = drawLegendLabel(u"休假"_s, QColor(255, 255, 128));
    image.setPixel(51, 0, qRgb(10, 20, 30)); // top-right corner, over the frame
    image.setPixel(0, 15, qRgb(40, 50, 60)); // bottom-left corner
    const QByteArray bytes = encodeBmp24(image);

    // The top row is stored last, the bottom row first, each pixel as blue, green, red.
    QCOMPARE(bytes.right(3), QByteArray("\x1e\x14\x0a", 3));
    // Stored row 0 at offset 54 begins with picture pixel (0, 15), so its three bytes are the
    // colour set for the bottom-left corner in reverse order; the last three bytes of the file, at
    // 2547, are pixel (51, 0).
    QCOMPARE(bytes.mid(54, 3), QByteArray("\x3c\x32\x28", 3));

    // bmpPixel undoes the bottom-up, blue-green-red layout, so these reads are in picture
    // coordinates; they show the two changed corners left the rest of the frame and background as
    // drawn.
    QCOMPARE(bmpPixel(bytes, 0, 0), QColor(Qt::black));       // frame, top-left
    QCOMPARE(bmpPixel(bytes, 25, 15), QColor(Qt::black));     // frame, bottom
    QCOMPARE(bmpPixel(bytes, 51, 8), QColor(Qt::black));      // frame, right
    QCOMPARE(bmpPixel(bytes, 1, 1), QColor(255, 255, 128));   // background
    QCOMPARE(bmpPixel(bytes, 48, 14), QColor(255, 255, 128)); // background, lower right
}

void TestLegendImages::bmpPadsRows_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rowBytes");

    // Pixel bytes per row are 3, 9, 12, 15, 18 and 21, which cover every remainder modulo four: 12
    // needs no fill, 18 needs two fill bytes to reach 20, and 9 and 21 need three to reach 12 and
    // 24.
    QTest::newRow("1x1") << QSize(1, 1) << 4;
    QTest::newRow("3x2") << QSize(3, 2) << 12;
    QTest::newRow("4x2, no fill") << QSize(4, 2) << 12;
    QTest::newRow("5x3") << QSize(5, 3) << 16;
    QTest::newRow("6x1") << QSize(6, 1) << 20;
    QTest::newRow("7x4") << QSize(7, 4) << 24;
}

void TestLegendImages::bmpPadsRows()
{
    QFETCH(QSize, size);
    QFETCH(int, rowBytes);

    // Every pixel different, so a row or a column out of place shows.
    QImage image(size, QImage::Format_RGB32);
    // Red follows x, green follows y and blue mixes both, so a swapped row, column or channel
    // changes some compared pixel; at the largest size, 7 by 4, every channel stays below 256.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(20 * x + 1, 30 * y + 2, 7 * x + 11 * y + 3));

    const QByteArray bytes = encodeBmp24(image);
    // The file size and image size fields must match the padded rows, e.g. 5x3 gives 16 * 3 = 48
    // pixel bytes and a 102-byte file.
    const int imageSize = rowBytes * size.height();
    QCOMPARE(bytes.size(), 54 + imageSize);
    QCOMPARE(u32At(bytes, 2), quint32(54 + imageSize));
    QCOMPARE(u32At(bytes, 34), quint32(imageSize));

    // row counts stored rows, so stored row 0 is compared against picture row height - 1.
    for (int row = 0; row < size.height(); ++row) {
        const qsizetype rowStart = 54 + qsizetype(row) * rowBytes;
        // Fill bytes at the end of each row are zero.
        for (int at = size.width() * 3; at < rowBytes; ++at)
            QCOMPARE(bytes[rowStart + at], '\0');
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(bmpPixel(bytes, x, size.height() - 1 - row), image.pixelColor(x, size.height() - 1 - row));
    }

    // An independent reader sees the same picture.
    QImage decoded;
    // QImage's own BMP reader must accept the bytes, which tests the header fields together; the
    // decoded image is converted to the test image's format so the comparison covers size and
    // pixels.
    QVERIFY(decoded.loadFromData(bytes, "BMP"));
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image);
}

void TestLegendImages::bmpOfNullImageIsEmpty()
{
    // A null image encodes to no bytes, and writing it returns false without creating the file, so
    // no zero-length bitmap is left behind.
    QVERIFY(encodeBmp24(QImage()).isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"null.bmp"_s);
    QVERIFY(!writeBmp24(QImage(), path));
    QVERIFY(!QFile::exists(path));
}

void TestLegendImages::writeBmpReplacesFileWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"3.bmp"_s);
    {
        // The inner scope destroys the QFile, closing it, so the 5000 stale bytes are on disk
        // before writeBmp24 opens the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x')); // longer than the new file
    }
    const QImage image = builtinStatusImage(3);
    QVERIFY(writeBmp24(image, path));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file must equal the encoding byte for byte; a write that kept the old length would leave
    // trailing bytes of the 5000 and fail this comparison.
    QCOMPARE(written.readAll(), encodeBmp24(image));
}

void TestLegendImages::writeBmpFailsInMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The path names a subfolder the temporary folder does not contain, so the write fails and no
    // file appears at that path.
    const QString path = dir.filePath(u"missing/1.bmp"_s);
    QVERIFY(!writeBmp24(builtinStatusImage(1), path));
    QVERIFY(!QFile::exists(path));
}

void TestLegendImages::labelFrameAndBackground_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QSize>("size");

    // Three rows use the default 52x16 size and one passes 91x20, so frame and centring are
    // checked away from the default; the empty caption checks that no ink is drawn at all.
    QTest::newRow("two characters") << u"休假"_s << QColor(255, 255, 128) << QSize(52, 16);
    QTest::newRow("four characters") << u"正常上班"_s << QColor(255, 0, 0) << QSize(52, 16);
    QTest::newRow("empty caption") << QString() << QColor(0, 159, 0) << QSize(52, 16);
    QTest::newRow("popup label size") << u"普通加班"_s << QColor(0, 136, 255) << QSize(91, 20);
}

void TestLegendImages::labelFrameAndBackground()
{
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(QSize, size);

    const QImage image = drawLegendLabel(caption, background, size);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);

    const QRgb black = qRgb(0, 0, 0);
    // Every pixel of the top and bottom rows and of the outer columns must be black; together with
    // the background at (1, 1) and at the opposite inner corner, this fixes the frame at one pixel
    // wide.
    for (int x = 0; x < size.width(); ++x) {
        QCOMPARE(image.pixel(x, 0), black);
        QCOMPARE(image.pixel(x, size.height() - 1), black);
    }
    for (int y = 0; y < size.height(); ++y) {
        QCOMPARE(image.pixel(0, y), black);
        QCOMPARE(image.pixel(size.width() - 1, y), black);
    }
    QCOMPARE(image.pixelColor(1, 1), background);
    QCOMPARE(image.pixelColor(size.width() - 2, size.height() - 2), background);

    // Centred both ways, whatever the label's size.
    const QRect ink = captionBox(image, background.rgb());
    // An empty caption must leave the inside plain background, and any other caption must leave
    // some ink.
    QCOMPARE(ink.isEmpty(), caption.isEmpty());
    if (!ink.isEmpty()) {
        // Margins are measured from the image edges; for 52 columns with ink in 14..37, left is 14
        // and right is 52 - 1 - 37 = 14. Up to two pixels of difference allows for odd leftovers
        // and glyph bearings.
        const int left = ink.left(), right = size.width() - 1 - ink.right();
        const int top = ink.top(), bottom = size.height() - 1 - ink.bottom();
        QVERIFY2(qAbs(left - right) <= 2, qPrintable(u"margins %1 and %2"_s.arg(left).arg(right)));
        QVERIFY2(qAbs(top - bottom) <= 2, qPrintable(u"margins %1 and %2"_s.arg(top).arg(bottom)));
    }
}

void TestLegendImages::captionCentredInsideRows2To13_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("firstColumn"); // where the old program's glyphs started

    // Each firstColumn is where centred 12-pixel glyph cells start in 52 columns: two characters
    // give (52 - 24) / 2 = 14, three (52 - 36) / 2 = 8, four (52 - 48) / 2 = 2 and one (52 - 12) /
    // 2 = 20.
    QTest::newRow("two characters") << u"休假"_s << 14;
    QTest::newRow("three characters") << u"上半天"_s << 8;
    QTest::newRow("four characters") << u"正常上班"_s << 2;
    QTest::newRow("one character") << u"班"_s << 20;
}

void TestLegendImages::captionCentredInsideRows2To13()
{
    QFETCH(QString, caption);
    QFETCH(int, firstColumn);

    const QColor background(191, 255, 191);
    const QImage image = drawLegendLabel(caption, background);
    const QRect ink = captionBox(image, background.rgb());

    QVERIFY2(!ink.isEmpty(), "no caption drawn");
    // Every non-background pixel inside the frame is black: the caption in black.
    QVERIFY(inkBox(image, background.rgb()).isEmpty());
    // Rows 0 and 15 are frame, and the 12-row glyph band must fit rows 2 to 13, centred in the 14
    // rows between them.
    QVERIFY2(ink.top() >= 2 && ink.bottom() <= 13, qPrintable(u"ink rows %1..%2"_s.arg(ink.top()).arg(ink.bottom())));
    QVERIFY2(ink.height() >= 10, "glyphs are 12 pixels high, their ink at least 10");
    // A Chinese character is 12 pixels wide: the ink starts at the glyph cell or one
    // pixel into it, and the caption is centred.
    QVERIFY2(ink.left() >= firstColumn && ink.left() <= firstColumn + 1,
             qPrintable(u"ink starts at column %1"_s.arg(ink.left())));
    // Ink may stop up to two columns short of the last cell column: for two characters the cells
    // span 14..37, so ink.right() must lie in 35..37.
    const int inkWidth = 12 * int(caption.size());
    QVERIFY(ink.right() <= firstColumn + inkWidth - 1);
    QVERIFY(ink.right() >= firstColumn + inkWidth - 3);
}

void TestLegendImages::longCaptionClippedInsideFrame()
{
    const QColor background(255, 128, 128);
    // Eight characters need 96 columns against the 50 inside the frame, so a centred caption
    // overflows both sides by 23 columns.
    const QImage image = drawLegendLabel(u"正常上班正常上班"_s, background);

    // The caption overflows both sides, yet the frame stays whole.
    for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(image.pixel(x, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(x, 15), qRgb(0, 0, 0));
    }
    for (int y = 0; y < image.height(); ++y) {
        QCOMPARE(image.pixel(0, y), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(51, y), qRgb(0, 0, 0));
    }
    const QRect ink = captionBox(image, background.rgb());
    QVERIFY(ink.left() <= 2 && ink.right() >= 49); // cut at both sides, not moved aside
    QVERIFY(ink.top() >= 2 && ink.bottom() <= 13);
}

void TestLegendImages::labelFontIsBitmapSong()
{
    const QFont font = legendFont();
    // QFontInfo reports the font actually matched, so both the requested and the resolved pixel
    // size must be 12.
    QCOMPARE(font.pixelSize(), 12);
    const QFontInfo info(font);
    QCOMPARE(info.pixelSize(), 12);
    // The Debian machines the program is built for carry xfonts-wqy; without it the
    // vector fallback is taken, and this says so.
    if (info.family() != u"WenQuanYi Bitmap Song"_s)
        QSKIP("WenQuanYi Bitmap Song is not installed; the fallback font is in use");
    // In the bitmap face each of the two characters advances 12 pixels, 24 in all, the cell width
    // the caption tests count with.
    QCOMPARE(QFontMetrics(font).horizontalAdvance(u"休假"_s), 24);
}

void TestLegendImages::paintsIntoGivenRectOnly()
{
    QImage image(80, 30, QImage::Format_RGB32);
    // A fill colour the label does not use, so every pixel the painter touches stands out from it.
    image.fill(qRgb(1, 2, 3));
    {
        // The painter lives in its own scope so painting ends when it is destroyed, before the
        // image is read.
        QPainter painter(&image);
        paintLegendLabel(painter, QRect(10, 5, 52, 16), u"代班"_s, QColor(0, 159, 0));
    }
    // captionBox skips only the canvas's outer border, so the box of changed pixels must equal the
    // target rect exactly, proving nothing was drawn outside it.
    const QRect touched = captionBox(image, qRgb(1, 2, 3));
    QCOMPARE(touched, QRect(10, 5, 52, 16));
    // (10, 5) and (61, 20) are the rect's corners, 10 + 52 - 1 and 5 + 16 - 1, both on the frame;
    // (11, 6) is the first background pixel inside it.
    QCOMPARE(image.pixel(10, 5), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(61, 20), qRgb(0, 0, 0));
    QCOMPARE(image.pixelColor(11, 6), QColor(0, 159, 0));

    // The same label drawn alone looks the same.
    QCOMPARE(image.copy(10, 5, 52, 16), drawLegendLabel(u"代班"_s, QColor(0, 159, 0)));

    // A caption too long for the label stays inside it.
    image.fill(qRgb(1, 2, 3));
    {
        QPainter painter(&image);
        paintLegendLabel(painter, QRect(10, 5, 52, 16), u"正常上班正常上班"_s, QColor(0, 159, 0));
    }
    QCOMPARE(captionBox(image, qRgb(1, 2, 3)), QRect(10, 5, 52, 16));
}

void TestLegendImages::statusImageZeroIsPlainWhite()
{
    // Status 0 has neither caption nor frame: every pixel, border included, is white, yet the
    // image is still 52x16 and encodes to the same 2550 bytes as the others.
    const QImage image = builtinStatusImage(0);
    QCOMPARE(image.size(), QSize(52, 16));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    QCOMPARE(encodeBmp24(image).size(), 2550);
}

void TestLegendImages::builtinStatusImages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");

    // Each status from 1 to 8 has one caption and background, and its built-in image must equal a
    // label drawn from them at the default size.
    QTest::newRow("1") << 1 << u"正常上班"_s << QColor(255, 0, 0);
    // The legend row's colour, the same as the calendar shows, not pure yellow.
    QTest::newRow("2") << 2 << u"休假"_s << QColor(255, 255, 128);
    QTest::newRow("3") << 3 << u"请假"_s << QColor(255, 128, 128);
    QTest::newRow("4") << 4 << u"缺勤"_s << QColor(192, 192, 192);
    QTest::newRow("5") << 5 << u"代班"_s << QColor(0, 159, 0);
    QTest::newRow("6") << 6 << u"普通加班"_s << QColor(0, 136, 255);
    QTest::newRow("7") << 7 << u"节日加班"_s << QColor(255, 128, 192);
    QTest::newRow("8") << 8 << u"迟到"_s << QColor(191, 255, 191);
}

void TestLegendImages::builtinStatusImages()
{
    QFETCH(int, status);
    QFETCH(QString, caption);
    QFETCH(QColor, background);

    const QImage image = builtinStatusImage(status);
    QCOMPARE(image.size(), QSize(52, 16));
    // Background and frame corner are checked first, so a mismatch names the part that differs
    // before the whole-image comparison.
    QCOMPARE(image.pixelColor(1, 1), background);
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image, drawLegendLabel(caption, background));
}

void TestLegendImages::noBuiltinImageOutsideZeroToEight()
{
    // Only 0 to 8 have built-in images; a value on either side yields a null QImage.
    QVERIFY(builtinStatusImage(-1).isNull());
    QVERIFY(builtinStatusImage(9).isNull());
}

void TestLegendImages::winColourRoundTrip_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QColor>("colour");

    // Packed values hold red in the low byte, then green, then blue: 0x80FFFF is red 0xFF, green
    // 0xFF, blue 0x80; 16746496 is 0xFF8800, so red 0, green 136, blue 255; 40704 is 0x9F00, green
    // 159.
    QTest::newRow("red") << qint64(255) << QColor(255, 0, 0);
    QTest::newRow("light yellow") << qint64(0x80FFFF) << QColor(255, 255, 128);
    QTest::newRow("orange-blue") << qint64(16746496) << QColor(0, 136, 255);
    QTest::newRow("green") << qint64(40704) << QColor(0, 159, 0);
    QTest::newRow("white") << qint64(0xFFFFFF) << QColor(255, 255, 255);
    QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
}

void TestLegendImages::winColourRoundTrip()
{
    QFETCH(qint64, value);
    QFETCH(QColor, colour);

    // Both directions run on the same row, so for these values each conversion inverts the other.
    QCOMPARE(colourFromWinValue(value), colour);
    QCOMPARE(qint64(winValueOfColour(colour)), value);
}

void TestLegendImages::winColourIgnoresTopByte()
{
    // The byte above blue, here 0x01, is dropped when reading, and alpha, here 10, is dropped when
    // writing: 0xC080FF gives blue 192, green 128 and red 255.
    QCOMPARE(colourFromWinValue(0x01C080FF), QColor(255, 128, 192));
    QCOMPARE(winValueOfColour(QColor(255, 128, 192, 10)), 0xC080FF);
}

void TestLegendImages::resourcePictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Names and sizes of pictures under the :/images resource prefix; each becomes one data row
    // tagged with its file name.
    const struct {
        const char16_t* name;
        QSize size;
    } pictures[] = {
        {u"pic1.gif", {51, 45}},
        {u"pic2.gif", {14, 14}},
        {u"pic3.gif", {16, 16}},
        {u"pic4.gif", {16, 16}},
        {u"pic5.gif", {16, 16}},
        {u"pic6.gif", {16, 16}},
        {u"pic7.gif", {300, 10}},
        {u"pic8.gif", {300, 10}},
        {u"pic9.gif", {11, 12}},
        {u"20.gif", {10, 11}},
        {u"blue32_066.gif", {32, 32}},
        {u"period-current.gif", {101, 41}},
        {u"period-other.gif", {101, 41}},
        {u"action-button.gif", {60, 41}},
        {u"person.png", {24, 24}},
        {u"popup-clear.png", {13, 12}},
        {u"popup-note.png", {11, 12}},
        {u"welcome-settings.png", {48, 48}},
        {u"welcome-decoration.png", {90, 72}},
        {u"icon-names.png", {16, 15}},
        {u"icon-password.png", {16, 16}},
        {u"icon-help.png", {16, 16}},
        {u"icon-home.png", {12, 13}},
        {u"icon-more.png", {41, 11}},
        {u"login.png", {86, 96}},
        {u"settings-text.png", {29, 18}},
        {u"settings-links.png", {29, 18}},
    };
    for (const auto& picture : pictures) {
        const QString name = QString::fromUtf16(picture.name);
        QTest::newRow(qPrintable(name)) << u":/images/"_s + name << picture.size;
    }
    for (int n : {16, 24, 32, 48, 64, 128, 256}) {
        // QString::arg replaces both %1 markers, so n = 16 gives a 16x16 folder, and each icon
        // must be square at its folder's size.
        const QString path = u":/icons/hicolor/%1x%1/apps/velmora.png"_s.arg(n);
        QTest::newRow(qPrintable(path)) << path << QSize(n, n);
    }
}

void TestLegendImages::resourcePictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // QImage loads straight from the resource path; a missing or unreadable resource gives a null
    // image, and the failure message names the path.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

// QTEST_MAIN creates a GUI application object, which the fonts and painting used by these tests
// need, then runs every slot.
QTEST_MAIN(TestLegendImages)
#include "tst_legendimages.moc"
