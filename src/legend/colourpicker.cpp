#include "legend/colourpicker.h"

#include "base/dialogs.h"

#include <QPainter>

namespace velmora {

ColourPicker::ColourPicker(Dialogs& dialogs, QWidget* parent) : QPushButton(parent), m_dialogs(dialogs)
{
    connect(this, &QPushButton::clicked, this, &ColourPicker::chooseColour);
}

void ColourPicker::setColour(const QColor& colour)
{
    // Stored colours are opaque RGB; keep exactly what will be stored.
    const QColor opaque(colour.rgb());
    if (opaque == m_colour)
        return;
    m_colour = opaque;
    update();
    emit colourChanged(m_colour);
}

void ColourPicker::chooseColour()
{
    const std::optional<QColor> chosen = m_dialogs.chooseColor(m_colour);
    if (chosen && chosen->isValid())
        setColour(*chosen);
}

void ColourPicker::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    // The swatch fills the button's face, leaving its bevel visible.
    const QRect swatch = rect().adjusted(4, 4, -5, -5);
    if (swatch.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_colour);
    painter.drawRect(swatch);
}

} // namespace velmora
