/*
 * Draws m_text as underlined rich text in a link colour or grey, redrawn on each text or
 * enabled-state change, and emits activated on a left-button release inside it while enabled.
 */
#include "widgets/linklabel.h"

#include <QEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace velmora {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(parent), m_text(text)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::RichText);
    updateLook();
}

void LinkLabel::setText(const QString& text)
{
    m_text = text;
    updateLook();
}

void LinkLabel::updateLook()
{
    const QString colour = isEnabled() ? u"#0000CC"_s : u"#808080"_s;
    // HTML-escaped, so markup in the text shows as typed inside the styled span.
    QLabel::setText(
        u"<span style=\"color:%1; text-decoration: underline;\">%2</span>"_s.arg(colour, m_text.toHtmlEscaped()));
}

void LinkLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        updateLook();
    QLabel::changeEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the label before release gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit activated();
    QLabel::mouseReleaseEvent(event);
}

} // namespace velmora
