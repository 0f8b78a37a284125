#pragma once

#include "formats/exportformat.h"
#include "overview/monthoverview.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace velmora {

struct AppContext;
class DayPopup;
class Legend;
class OverviewModel;
class SpinnerButtons;

// The window "全员月表": the month of every roster name in one table, with a
// name filter and the month list of the main window. A press on a day opens the
// day popup and marks that person's day as the calendar does; a double press on
// a name asks the main window to show that person.
class OverviewWindow : public QWidget {
    Q_OBJECT
public:
    using PrintRun = std::function<void(const OverviewModel& model)>;

    // `legend` is the live legend whose colours the table shows; the window opens
    // on `month`, or on today's month when that is not valid.
    OverviewWindow(AppContext& context, const Legend& legend, QWidget* parent = nullptr, QDate month = {});
    ~OverviewWindow() override;

    // Selects the month in the month list and shows it.
    void showMonth(int year, int month);
    // Reads the shown month again, keeping the filter and the scroll position.
    void reload();

    int shownYear() const;
    int shownMonth() const;
    OverviewModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QComboBox* monthList() const { return m_monthList; }
    QLineEdit* filterBox() const { return m_filterBox; }
    DayPopup* popup() const { return m_popup; } // made at the first press on a day

    // What a press at `globalPosition` on the table cell does (the popup for a
    // day of a person's row, nothing elsewhere).
    void pressCell(int row, int column, const QPoint& globalPosition);
    // What a double press on the cell does (a name: personRequested).
    void doublePressCell(int row, int column);
    // The note entry of the day last pressed, as the popup's "填写备注" leads to.
    void enterNote();
    // Marks the day last pressed with the colour, as a choice in the popup does.
    void markPressedDay(const QColor& colour);

    // Replaces the print dialog (tests).
    void setPrintRun(PrintRun run) { m_printRun = std::move(run); }
    void print(); // "打印" or Ctrl+P: a preview of the pages, then the printer
    // The line that heads each printed page: the month, the name filter, the print date.
    QString printTitle() const;

    // Asks for a file name and writes the table as shown (month, filter) in the
    // format; a failure is reported in a message.
    void exportShown(ExportFormat format);
    QPushButton* exportButton() const { return m_exportButton; }
    QMenu* exportMenu() const { return m_exportMenu; }

    // Days of a person were changed elsewhere (the calendar, its undo): the
    // table is read again when it shows one of them.
    void daysChanged(const QList<QDate>& days);

signals:
    // A day of the person was marked or given a note here.
    void personMarked(const QString& name);
    // A double press on the name: show that person's calendar at the month shown.
    void personRequested(const QString& name, QDate month);

private:
    void showSelectedMonth();
    MonthOverview readMonth(QDate month) const; // the roster's month with its rest days left
    void stepMonth(int step);
    void updateTitle();
    QString pressedDayKey() const;

    AppContext& m_context;
    const Legend& m_legend;
    OverviewModel* m_model;
    QComboBox* m_monthList;
    SpinnerButtons* m_monthSpinner;
    QLineEdit* m_filterBox;
    QPushButton* m_printButton;
    QPushButton* m_exportButton;
    QMenu* m_exportMenu;
    QTableView* m_table;
    DayPopup* m_popup = nullptr;
    QString m_pressedName;
    int m_pressedDay = 0;
    PrintRun m_printRun;
};

} // namespace velmora
