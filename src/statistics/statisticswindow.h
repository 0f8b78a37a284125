#pragma once

#include "export/attendanceexport.h"
#include "report/periods.h"
#include "report/reportbuilder.h"

#include <QDateTime>
#include <QMargins>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace velmora {

struct AppContext;
class Legend;
class LinkLabel;
class PictureButton;
class ReportView;
class SpinnerButtons;

// The attendance report of the person chosen in the roster: a row of period
// buttons, a fold-out panel for a month or a date range, the report view, print
// preview and a picture of the report. Non-modal; closing it destroys it.
//
// Every control carries its form name as objectName ("超级按钮1", "超文本浏览框1", …).
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    // The chosen person is read through `selectedName` for every report, since the
    // roster may change while the window is open; the caption keeps the name
    // chosen at opening.
    using NameSource = std::function<QString()>;
    // Draws the report on the printer it is given, as often as the preview asks.
    using PaintPages = std::function<void(QPrinter* printer)>;
    using PrintPreview = std::function<void(QPrinter& printer, const PaintPages& paint)>;

    StatisticsWindow(AppContext& context, const Legend& legend, NameSource selectedName, const QDateTime& reportMonth,
                     QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // The creation sequence: shows the window maximized, writes the report
    // pictures, shows the report of the report month and fills the month list.
    void open();
    // Builds the shown report again from the file, for changes made elsewhere
    // (another running copy, the command line).
    void showAgain();

    QDateTime reportMonth() const { return m_reportMonth; }
    // The month of the last month's report shown (the report month, 本月 or 上月);
    // the other periods leave it as it was.
    QDate shownMonth() const { return m_shownMonth; }
    ReportView* reportView() const { return m_view; }
    // The client area the controls are placed on, at least as large as the
    // form was drawn; it scrolls in a smaller window. Controls added from
    // outside go here.
    QWidget* form() const { return m_form; }

    // Replaces the print preview dialog (tests print what it is given instead of
    // driving a modal dialog).
    void setPrintPreview(PrintPreview preview) { m_printPreview = std::move(preview); }

    void markCurrentPeriod(PictureButton* button);
    void openPrintPreview();
    void saveReportPicture();
    // Writes the shown person's records of the shown period to a file the user
    // chooses, with a progress dialog that can cancel.
    void exportShownReport(ExportFormat format);
    // The person and period of the report shown.
    QString shownName() const { return m_shownName; }
    ExportPeriod shownPeriod() const { return m_shownPeriod; }

signals:
    // "全员月表" (the link under the period buttons, or Ctrl+M), for the month
    // of the report shown.
    void overviewRequested(QDate month);
    // Another person or period is shown.
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void anchorToClientEdges(QWidget* control);
    PictureButton* makePictureButton(const QString& name, const QString& caption, const QRect& geometry);
    void showDayListPeriod(ReportPeriod period, PictureButton* button);
    void showAllRecords();
    void showReportMonth();
    void showChosenMonth();
    void showChosenRange();
    void showRangePanel();
    void stepMonthList(int step);
    void fillMonthList();
    void setShown(const QString& name, const ExportPeriod& period);
    void showPrintPreviewDialog(QPrinter& printer, const PaintPages& paint);

    AppContext& m_context;
    const Legend& m_legend;
    NameSource m_selectedName;
    QDateTime m_reportMonth;
    QDate m_shownMonth;
    ReportBuilder m_builder;
    std::optional<ReportContent> m_shownContent; // the report the view shows, for printing
    PrintPreview m_printPreview;

    QScrollArea* m_scroller = nullptr; // scrolls the form in a window smaller than it
    QWidget* m_form = nullptr;         // the client area every control is placed on
    ReportView* m_view = nullptr;      // 超文本浏览框1
    QWidget* m_anchored = nullptr;     // the control kept at the form's edges
    QMargins m_anchorMargins;
    std::array<PictureButton*, 8> m_periodButtons{}; // 超级按钮1 … 超级按钮8, by number
    PictureButton* m_printButton = nullptr;          // 超级按钮9
    PictureButton* m_pictureButton = nullptr;        // 超级按钮10
    LinkLabel* m_exportLink = nullptr;               // "导出", in the strip under the row
    QMenu* m_exportMenu = nullptr;
    QString m_shownName;
    ExportPeriod m_shownPeriod;
    std::function<void()> m_showAgain; // the shown report's build
    QFrame* m_panel = nullptr;                  // 外形框1
    QComboBox* m_monthList = nullptr;           // 组合框1
    SpinnerButtons* m_monthSpinner = nullptr;   // 调节器1
    QPushButton* m_monthReportButton = nullptr; // 按钮2
    QDateEdit* m_rangeStart = nullptr;          // 日期框1
    QDateEdit* m_rangeEnd = nullptr;            // 日期框2
    QPushButton* m_rangeReportButton = nullptr; // 按钮1
    QLabel* m_panelClose = nullptr;             // 透明标签3
};

} // namespace velmora
