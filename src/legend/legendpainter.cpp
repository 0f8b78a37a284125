#include "legendpainter.h"

#include "legend/wincolour.h"
#include "store/schema.h"

#include <QFontDatabase>
#include <QPainter>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

constexpr QSize statusImageSize(52, 16);

} // namespace

QFont legendFont()
{
    // One family only: Qt 6.4's QFontInfo::exactMatch() reads past the end of a
    // shorter family list, so a two-entry list would crash whoever asks.
    static const QString family =
        QFontDatabase::hasFamily(u"WenQuanYi Bitmap Song"_s) ? u"WenQuanYi Bitmap Song"_s : u"WenQuanYi Zen Hei"_s;
    QFont font(family);
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::PreferBitmap);
    return font;
}

QFont scalableFont()
{
    // WenQuanYi Zen Hei: a dependency already, the same foundry as the bitmap font,
    // and it covers GB18030's common characters (镕, 喆, 堃, 昇) that names use.
    QFont font(u"WenQuanYi Zen Hei"_s);
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

bool paintsPixelForPixel(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return false;
    switch (device->devType()) {
    case QInternal::Widget:
    case QInternal::Pixmap:
    case QInternal::Image:
        break;
    default:
        return false; // printers, PDF, pictures
    }
    if (!qFuzzyCompare(device->devicePixelRatio(), 1.0))
        return false;
    const QTransform transform = painter.combinedTransform();
    return transform.type() <= QTransform::TxTranslate;
}

QFont legendFont(const QPainter& painter)
{
    return paintsPixelForPixel(painter) ? legendFont() : scalableFont();
}

QFont screenFont(qreal devicePixelRatio)
{
    return qFuzzyCompare(devicePixelRatio, 1.0) ? legendFont() : scalableFont();
}

void paintLegendLabel(QPainter& painter, const QRect& rect, const QString& caption, const QColor& background)
{
    painter.save();
    painter.fillRect(rect, Qt::black);
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, background);
    if (!caption.isEmpty() && !inside.isEmpty()) {
        painter.setFont(legendFont(painter));
        painter.setPen(Qt::black);
        // Without Qt::TextDontClip, drawText clips to the inside of the frame.
        painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
    painter.restore();
}

QImage drawLegendLabel(const QString& caption, const QColor& background, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    paintLegendLabel(painter, image.rect(), caption, background);
    return image;
}

QImage builtinStatusImage(int status)
{
    if (status == 0) {
        QImage image(statusImageSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    // Image 2 takes its row's colour (255, 255, 128), so a report shows the same
    // colour as the calendar for that status.
    if (status < 1 || status > int(schema::builtinLegendRows.size()))
        return {};
    const schema::BuiltinLegendRow& entry = schema::builtinLegendRows[size_t(status - 1)];
    return drawLegendLabel(entry.caption.toString(), colourFromWinValue(entry.colour), statusImageSize);
}

} // namespace velmora
