#include "roster/rosterlist.h"

#include "roster/namelist.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmora {

RosterList::RosterList(QWidget* parent) : QListWidget(parent) {}

bool RosterList::event(QEvent* event)
{
    // The ratio is known once the list is on a screen, and changes with the screen.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        fitViewportToRatio();
    return QListWidget::event(event);
}

void RosterList::fitViewportToRatio()
{
    const qreal ratio = devicePixelRatioF();
    setViewportMargins(0, 0, ratio == std::floor(ratio) ? 0 : 1, 0);
}

void fillNameList(QListWidget* list, Database& database)
{
    // A roster that cannot be read now (the server out of reach) is not shown
    // as an empty one.
    const std::optional<QString> stored = readNameListIfReadable(database);
    if (!stored && list->count() > 0)
        return;
    list->clear();
    list->setIconSize(QSize(24, 24));
    const QIcon person(u":/images/person.png"_s);
    for (const QString& name : namesOf(stored.value_or(QString())))
        list->addItem(new QListWidgetItem(person, name));
}

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

ListClickWatcher::ListClickWatcher(QListWidget* list) : QObject(list), m_list(list), m_viewport(list->viewport())
{
    m_viewport->installEventFilter(this);
}

bool ListClickWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    if (watched != m_viewport || !m_list->isEnabled())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressed = true;
        return false;
    }
    // The list has chosen its row on the press; the click is complete on release.
    if (!m_pressed)
        return false;
    m_pressed = false;
    if (!m_list->itemAt(mouse->position().toPoint()))
        m_list->clearSelection();
    emit clicked();
    return false;
}

ListKeyWatcher::ListKeyWatcher(QListWidget* list) : QObject(list), m_list(list)
{
    list->installEventFilter(this);
    connect(list, &QListWidget::itemSelectionChanged, this, &ListKeyWatcher::selectionChanged);
}

bool ListKeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && selectedRow(m_list) < 0 && m_list->count() > 0 &&
            m_list->isEnabled()) {
            // Nobody chosen yet: the list's current row is its first, and an arrow
            // would step past it. The first press chooses the first name.
            m_inKey = true;
            m_rowAtKey = -1;
            m_list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            m_inKey = false;
            return true;
        }
        // The list moves its selection while it handles the press, after this filter.
        m_inKey = true;
        m_rowAtKey = selectedRow(m_list);
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) {
        m_inKey = false;
    }
    return false;
}

void ListKeyWatcher::selectionChanged()
{
    if (!m_inKey || !m_list->isEnabled())
        return;
    const int row = selectedRow(m_list);
    if (row < 0 || row == m_rowAtKey)
        return;
    m_rowAtKey = row;
    emit chosen();
}

} // namespace velmora
