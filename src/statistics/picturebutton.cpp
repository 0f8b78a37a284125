#include "statistics/picturebutton.h"

#include <QPainter>

namespace velmora {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPictures(const QString& normal, const QString& hot)
{
    if (normal == m_normalPath && hot == m_hotPath)
        return;
    m_normalPath = normal;
    m_hotPath = hot;
    m_normal = QPixmap(normal);
    m_hot = QPixmap(hot);
    update();
}

QSize PictureButton::sizeHint() const
{
    return m_normal.isNull() ? QSize(101, 41) : m_normal.size();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = m_hovered && !m_hot.isNull() ? m_hot : m_normal;
    if (!picture.isNull()) {
        // A picture that fits is drawn at its own size, centred; a larger one is
        // scaled down into the button.
        QRect target(QPoint(0, 0), picture.size().boundedTo(size()));
        target.moveCenter(rect().center());
        painter.drawPixmap(target, picture);
    }
    // The caption sinks by a pixel while pressed, so that the press is seen.
    const QRect textRect = isDown() ? rect().translated(1, 1) : rect();
    QFont captionFont = font();
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(picture.isNull() ? palette().color(QPalette::ButtonText) : QColor(Qt::white));
    painter.drawText(textRect, Qt::AlignCenter, text());
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace velmora
