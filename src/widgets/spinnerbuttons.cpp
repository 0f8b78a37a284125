/*
 * Two tool buttons stacked in the widget, each emitting stepped with +1 or -1; resizeEvent splits
 * the height between them.
 */
#include "widgets/spinnerbuttons.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace velmora {

SpinnerButtons::SpinnerButtons(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(u"up"_s);
    m_down->setObjectName(u"down"_s);
    m_up->setAutoRaise(false);
    m_down->setAutoRaise(false);
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void SpinnerButtons::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The down arrow takes the remainder: with a height of 21, up gets 10 pixels and down 11.
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace velmora
