#include "legend/legendbar.h"

#include "widgets/windowfront.h"
#include "legend/legend.h"
#include "legend/legendeditor.h"
#include "legend/legendlabel.h"

#include <QChildEvent>
#include <QWidget>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

constexpr int kTop = 21;
constexpr QSize kLabelSize(52, 16);
constexpr std::array<int, Legend::kStatusCount> kLefts{163, 218, 273, 328, 384, 439, 493, 547};

} // namespace

LegendBar::LegendBar(AppContext& context, Legend& legend, QWidget* window)
    : QObject(window), m_context(context), m_legend(legend), m_window(window)
{
    for (int n = 1; n <= Legend::kStatusCount; ++n) {
        auto* label = new LegendLabel(window);
        label->setObjectName(u"标签Q"_s + QString::number(n));
        label->setGeometry(QRect(QPoint(kLefts[size_t(n - 1)], kTop), kLabelSize));
        label->show();
        connect(label, &LegendLabel::pressed, this, &LegendBar::openEditor);
        m_labels.append(label);
    }
    showLegend();
    connect(&legend, &Legend::changed, this, &LegendBar::showLegend);

    // The welcome panel lies over the legend row's place; the row must stay in
    // front of it, and of anything added to or raised on the window later.
    for (QObject* child : window->children())
        watchSibling(child);
    window->installEventFilter(this);
    raiseLabels();
}

LegendLabel* LegendBar::label(int status) const
{
    return status >= 1 && status <= m_labels.size() ? m_labels.at(status - 1) : nullptr;
}

void LegendBar::openEditor()
{
    // A closed editor is already on its way to deletion; never show it again.
    if (m_editor && m_editor->isVisible()) {
        bringToFront(m_editor);
        return;
    }
    m_editor = new LegendEditor(m_context, m_legend, m_window);
    m_editor->show();
}

bool LegendBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            watchSibling(child);
            scheduleRaise();
        }
    } else if (watched != m_window && event->type() == QEvent::ZOrderChange) {
        scheduleRaise();
    }
    return QObject::eventFilter(watched, event);
}

void LegendBar::showLegend()
{
    for (int n = 1; n <= m_labels.size(); ++n) {
        const Legend::Entry entry = m_legend.entry(n);
        m_labels.at(n - 1)->setCaption(entry.caption);
        m_labels.at(n - 1)->setColour(entry.colour);
    }
}

void LegendBar::watchSibling(QObject* child)
{
    // Only widgets stack; the labels themselves need no watching.
    if (child->isWidgetType() && !m_labels.contains(qobject_cast<LegendLabel*>(child)))
        child->installEventFilter(this);
}

void LegendBar::scheduleRaise()
{
    // Later, once the new or moved sibling is in its place, and once per burst.
    if (m_raiseScheduled)
        return;
    m_raiseScheduled = true;
    QMetaObject::invokeMethod(this, &LegendBar::raiseLabels, Qt::QueuedConnection);
}

void LegendBar::raiseLabels()
{
    m_raiseScheduled = false;
    for (LegendLabel* label : std::as_const(m_labels))
        label->raise();
}

} // namespace velmora
