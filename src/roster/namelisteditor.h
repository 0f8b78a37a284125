#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace velmora {

class Database;
class Dialogs;

// The window "编辑名单": adds, deletes, changes and reorders the names of the
// roster. Every change is stored at once and refills both the editor's list and
// the main window's roster list; there is no save step.
//
// The buttons follow the last click in the list, not its current selection;
// each operation checks for itself that a suitable row is selected.
class NameListEditor : public QWidget {
    Q_OBJECT
public:
    // `rosterList` is the main window's roster, refilled after every change;
    // `owner` is the main window, whose left edge the editor takes.
    NameListEditor(Database& database, Dialogs& dialogs, QListWidget* rosterList, QWidget* owner);

signals:
    // A name was added, deleted, changed or moved, and is stored.
    void rosterChanged();

private:
    // Each action reads the stored list, applies its one change and writes it in
    // one transaction; both lists then show what is stored.
    void updateButtons();
    void refillLists();
    void addName();
    void deleteName();
    void changeName();
    void moveName(int step);

    Database& m_database;
    Dialogs& m_dialogs;
    QPointer<QListWidget> m_rosterList;

    QListWidget* m_list;         // 超级列表框1
    QPushButton* m_addButton;    // 按钮5
    QPushButton* m_deleteButton; // 按钮3
    QPushButton* m_changeButton; // 按钮4
    QPushButton* m_upButton;     // 按钮1
    QPushButton* m_downButton;   // 按钮2
    QPushButton* m_closeButton;  // 按钮6
};

} // namespace velmora
