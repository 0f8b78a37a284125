#pragma once

#include "calendar/attendance.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QTimer;
class QUndoStack;
class QWidget;

namespace velmora {

struct AppContext;
class DayCell;
class DayPopup;
class Legend;
class SpinnerButtons;

// The month calendar of the chosen person on the main window: the weekday
// headings and the 42 day cells (placed on the host window at the form's
// places), the month selector and its spinner, the day popup and the note entry.
// It shows only while a person is chosen; the welcome panel has that area otherwise.
class CalendarView : public QObject {
    Q_OBJECT
public:
    // The selector, the spinner and the note timer are the host window's own
    // controls; the legend is the live legend whose colours the cells show.
    CalendarView(QWidget* host, QComboBox* monthSelector, SpinnerButtons* monthSpinner, QTimer* noteTimer,
                 AppContext& context, Legend& legend);
    ~CalendarView() override;

    // Every month from January 2009 to December of next year, today's selected;
    // then fillCalendar().
    void fillMonthSelector();
    // Shows the selected month for the chosen person.
    void fillCalendar();

    // The chosen person changed: show that person's month, or hide the calendar
    // when no one is chosen.
    void showPerson(const QString& name);

    // The note timer fired: the note entry of the current cell's day.
    void enterNote();

    bool isShown() const { return m_shown; }
    QString personName() const { return m_name; }
    int currentCell() const { return m_currentCell; }
    QDate shownMonth() const { return m_shownMonth; }
    DayCell* cell(int k) const;               // 1..42
    QLabel* weekdayHeading(int column) const; // 0..6
    DayPopup* popup() const;                  // made anew at each opening

    // The keyboard's day (the focus frame) and the days a mark applies to: the
    // focused day, or a run and single days chosen with Shift, a drag and Ctrl.
    QDate focusDate() const { return m_focusDate; }
    QList<QDate> selectedDates() const { return m_selection; }
    // The marks and notes of this run, for undo and redo.
    QUndoStack* undoStack() const { return m_undoStack; }
    // Frames the cell of the clock's today and waits for the next midnight.
    void refreshToday();
    QTimer* todayTimer() const { return m_todayTimer; }

signals:
    // Days of the person were stored: marked, cleared, given a note, or put back
    // by undo or redo.
    void daysChanged(const QString& name, const QList<QDate>& days);
    // An undo or redo is about to put back days of `name` in `month`: the host
    // shows that person and month, so that no change happens out of sight.
    void personRequested(const QString& name, QDate month);
    // What an undo or redo just did, in words for the status line.
    void historyStepped(const QString& message);

private:
    void pressCell(int k, Qt::MouseButton button, const QPoint& globalPosition, Qt::KeyboardModifiers modifiers);
    void pressOutsidePopup(const QPoint& globalPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void dragOver(const QPoint& globalPosition);
    void openPopup(const QPoint& globalPosition);
    void cellKey(int k, QKeyEvent* event);
    void moveFocus(int days, bool extend);
    bool showMonthOf(QDate date);
    void setFocusDate(QDate date, bool takeFocus);
    void selectRun(QDate from, QDate to);
    void showSelection();
    QDate dateOfCell(int k) const;
    int cellOfDate(QDate date) const;
    int cellAt(const QPoint& globalPosition) const;
    void markCurrentDay(const QColor& colour);
    // The selection when it holds `current`, else `current` alone.
    QList<QDate> daysActedOn(QDate current) const;
    // Marks the days acted on; the status is the one `legend` gives the colour.
    void markSelection(const QColor& colour, QDate current, const Legend& legend);
    // Puts a stored change on the history; its undo and redo show the person
    // and month they change and say what they did.
    void pushChange(const QList<QDate>& days, const QList<DayRecord>& before, const QList<DayRecord>& after,
                    const QString& text);
    void startNoteTimer();
    void stepMonth(int step);
    void setCalendarVisible(bool visible);

    QWidget* m_host;
    QComboBox* m_monthSelector;
    SpinnerButtons* m_monthSpinner;
    QTimer* m_noteTimer;
    AppContext& m_context;
    Legend& m_legend;

    std::array<QLabel*, kDayCellColumns> m_headings{};
    std::array<DayCell*, kDayCellCount> m_cells{};
    QPointer<DayPopup> m_popup;
    QUndoStack* m_undoStack;
    QTimer* m_todayTimer;

    QString m_name;
    QDate m_shownMonth; // the month the cells show, from the last fill
    int m_currentCell = 0;
    QDate m_focusDate;
    QDate m_anchor;           // the last pressed day, where Shift extends from
    QList<QDate> m_selection; // ascending
    bool m_shown = false;
};

} // namespace velmora
