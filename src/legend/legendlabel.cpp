#include "legend/legendlabel.h"

#include "legend/legend.h"
#include "legend/legendpainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora {

LegendLabel::LegendLabel(QWidget* parent) : LegendLabel(QString(), noStatusColour(), parent) {}

LegendLabel::LegendLabel(const QString& caption, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_colour(colour.rgb())
{
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(legendFont());
}

void LegendLabel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void LegendLabel::setColour(const QColor& colour)
{
    // Colours are stored as opaque RGB values; show exactly what would be stored.
    const QColor opaque(colour.rgb());
    if (opaque == m_colour)
        return;
    m_colour = opaque;
    update();
}

QImage LegendLabel::picture()
{
    // Rendered off-screen at one pixel per pixel, whatever the screen's scale.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QSize LegendLabel::sizeHint() const
{
    return {52, 16};
}

void LegendLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLegendLabel(painter, rect(), m_caption, m_colour);
}

void LegendLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        emit pressed(event->button());
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace velmora
