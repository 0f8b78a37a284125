#pragma once

#include <QListWidget>
#include <QObject>

namespace velmora {

class Database;

// The roster's list on the main window. At a fractional device pixel ratio
// (150 %) its viewport, rounded out to whole device pixels, would paint over
// the frame's right line; there it keeps one pixel clear for the line.
class RosterList : public QListWidget {
    Q_OBJECT
public:
    explicit RosterList(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void fitViewportToRatio();
};

// Clears the list and fills it with the stored roster, one row per name in
// roster order, each with the person icon. When the roster cannot be read (the
// failure is reported), the list keeps the names it shows.
void fillNameList(QListWidget* list, Database& database);

// The row whose item is selected, -1 when none is.
int selectedRow(const QListWidget* list);

// Tells of every left mouse click in a list, on a row or on empty space, once
// the list has updated its selection. A click on empty space leaves no row
// selected. Choosing a row with the keyboard is not a click.
class ListClickWatcher : public QObject {
    Q_OBJECT
public:
    explicit ListClickWatcher(QListWidget* list); // a child of the list

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
    QObject* m_viewport; // kept, since the list may be half destroyed when its viewport's last events arrive
    bool m_pressed = false;
};

// Tells when a key press in the list (arrows, Home, End, Page Up/Down, a
// letter) has chosen another row, as a click would.
class ListKeyWatcher : public QObject {
    Q_OBJECT
public:
    explicit ListKeyWatcher(QListWidget* list); // a child of the list

signals:
    void chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();

    QListWidget* m_list;
    bool m_inKey = false; // between a key press and its release
    int m_rowAtKey = -1;
};

} // namespace velmora
