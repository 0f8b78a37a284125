/*
 * Builds the roster editor by hand: a list on the left and six buttons at fixed places, then wires
 * each button to one action. Every action takes its input through Dialogs and applies one edit to
 * the stored names through changeNameList, so the edit is made against what is stored now.
 * refillLists then reloads both this list and the main window's roster from the database and emits
 * rosterChanged. The buttons follow the last click in the list, so each action checks the selected
 * row again.
 */
#include "roster/namelisteditor.h"

#include "base/dialogs.h"
#include "roster/namelist.h"
#include "roster/rosterlist.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Holds every control of the form.
constexpr QSize kClientSize(220, 350);

// Every button sits in the same column, 61 by 32 pixels at x 148, so only the top differs between
// them.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(148, top, 61, 32);
    return button;
}

} // namespace

NameListEditor::NameListEditor(Database& database, Dialogs& dialogs, QListWidget* rosterList, QWidget* owner)
    : QWidget(owner, Qt::Window), m_database(database), m_dialogs(dialogs), m_rosterList(rosterList)
{
    setObjectName(u"NameListEditor"_s);
    setWindowTitle(tr("编辑名单"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kClientSize);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"超级列表框1"_s);
    m_list->setGeometry(8, 8, 128, 334);

    m_addButton = makeButton(this, u"按钮5"_s, tr("添加(&A)"), 29);
    m_deleteButton = makeButton(this, u"按钮3"_s, tr("删除(&S)"), 68);
    m_changeButton = makeButton(this, u"按钮4"_s, tr("修改(&M)"), 107);
    m_upButton = makeButton(this, u"按钮1"_s, tr("上移(&U)"), 146);
    m_downButton = makeButton(this, u"按钮2"_s, tr("下移(&D)"), 185);
    m_closeButton = makeButton(this, u"按钮6"_s, tr("关闭(&E)"), 225);
    // Nothing is selected when the window opens, so only Add and Close start enabled.
    for (QPushButton* button : {m_deleteButton, m_changeButton, m_upButton, m_downButton})
        button->setEnabled(false);

    // The watcher is a child of m_list, so it lives as long as the list. It fires after the list
    // has set its selection, so updateButtons reads the clicked row.
    connect(new ListClickWatcher(m_list), &ListClickWatcher::clicked, this, &NameListEditor::updateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &NameListEditor::addName);
    connect(m_deleteButton, &QPushButton::clicked, this, &NameListEditor::deleteName);
    connect(m_changeButton, &QPushButton::clicked, this, &NameListEditor::changeName);
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveName(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveName(+1); });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    if (owner)
        move(owner->frameGeometry().left(), owner->frameGeometry().top());
    fillNameList(m_list, m_database);
}

void NameListEditor::updateButtons()
{
    const int row = selectedRow(m_list);
    const bool selected = row >= 0;
    m_deleteButton->setEnabled(selected);
    m_changeButton->setEnabled(selected);
    m_upButton->setEnabled(selected && row > 0);
    // With 3 names, row 0 disables Up and row 2 disables Down, since 2 < 3 - 1 is false.
    m_downButton->setEnabled(selected && row < m_list->count() - 1);
}

void NameListEditor::refillLists()
{
    // m_rosterList is a QPointer, so it reads as null once the main window's list is gone, and
    // that list is then skipped.
    if (m_rosterList)
        fillNameList(m_rosterList, m_database);
    fillNameList(m_list, m_database);
    emit rosterChanged();
}

void NameListEditor::addName()
{
    const std::optional<QString> name = m_dialogs.input(tr("输入姓名"), QString());
    if (!name || name->isEmpty())
        return;
    changeNameList(m_database, [&](QStringList& names) {
        names << *name;
        return true;
    });
    refillLists();
}

void NameListEditor::deleteName()
{
    const int row = selectedRow(m_list);
    if (row < 0)
        return;
    const QString name = m_list->item(row)->text();
    if (!m_dialogs.ask(tr("是否删除 ") + name, tr("询问")))
        return;
    changeNameList(m_database, [&](QStringList& names) {
        // storedPlaceOf prefers the shown row, so of two equal names the selected one goes. If the
        // stored order has shifted, the first match goes instead.
        const qsizetype at = storedPlaceOf(names, row, name);
        if (at < 0)
            return false; // another copy removed it already
        names.removeAt(at);
        return true;
    });
    refillLists();
}

void NameListEditor::changeName()
{
    const int row = selectedRow(m_list);
    if (row < 0)
        return;
    const QString old = m_list->item(row)->text();
    const std::optional<QString> name = m_dialogs.input(tr("修改名字"), old);
    if (!name || name->isEmpty())
        return;
    changeNameList(m_database, [&](QStringList& names) {
        const qsizetype at = storedPlaceOf(names, row, old);
        if (at < 0)
            return false;
        names[at] = *name;
        return true;
    });
    refillLists();
}

void NameListEditor::moveName(int step)
{
    const int row = selectedRow(m_list);
    const int other = row + step;
    // The row is checked before it is used for the swap, and the step must stay inside the shown
    // list.
    if (row < 0 || other < 0 || other >= m_list->count())
        return;
    const QString name = m_list->item(row)->text();
    changeNameList(m_database, [&](QStringList& names) {
        const qsizetype at = storedPlaceOf(names, row, name);
        // The stored list may now differ in length from the shown one, so the swap is checked
        // again against it.
        if (at < 0 || at + step < 0 || at + step >= names.size())
            return false;
        names.swapItemsAt(at, at + step);
        return true;
    });
    refillLists();
    // Refilling clears the list and its selection, so this disables the row buttons until the next
    // click.
    updateButtons();
}

} // namespace velmora
