/*
 * Holds the month table window: a month list with step arrows, a name filter, print and export
 * buttons, and a table with a frozen name column over an OverviewModel. Choosing a month reads the
 * roster month and the rest days left, resets the model, reloads the holidays and sizes the
 * columns. Pressing a day cell stores the person and day in m_pressedName and m_pressedDay, then
 * opens a DayPopup. The popup's later signals write the colour or note to the database, reload
 * through refreshOverview so the view keeps its place, and emit personMarked. Outside edits arrive
 * through daysChanged.
 */
#include "overviewwindow.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "calendar/daypopup.h"
#include "calendar/monthlist.h"
#include "formats/exportcontrols.h"
#include "legend/legend.h"
#include "overview/overviewexport.h"
#include "overview/overviewmodel.h"
#include "overview/overviewprint.h"
#include "store/options.h"
#include "widgets/formcontrols.h"
#include "widgets/frozencolumntable.h"
#include "widgets/plaintooltips.h"
#include "widgets/spinnerbuttons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QShortcut>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Paints a day cell's colour and, for a day with a note, a small dark corner.
class DayCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint draws the background role; the triangle goes on top only for days with a
    // note.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(OverviewModel::HasNoteRole).toBool())
            return;
        const QRect r = option.rect;
        // At least 4 pixels, so the mark stays visible on short rows.
        const int mark = std::max(4, r.height() / 3);
        // save and restore keep the antialiasing and brush from leaking into the next cell the
        // painter draws.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(40, 40, 40));
        painter->drawPolygon(QPolygon({r.topRight(), r.topRight() - QPoint(mark, 0), r.topRight() + QPoint(0, mark)}));
        painter->restore();
    }
};

} // namespace

OverviewWindow::OverviewWindow(AppContext& context, const Legend& legend, QWidget* parent, QDate month)
    : QWidget(parent, Qt::Window), m_context(context), m_legend(legend), m_model(new OverviewModel(legend, this))
{
    setObjectName(u"OverviewWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    m_monthList = new QComboBox(this);
    m_monthList->setObjectName(u"overviewMonthList"_s);
    m_monthList->setMinimumWidth(120);
    m_monthSpinner = new SpinnerButtons(this);
    m_monthSpinner->setObjectName(u"overviewMonthSpinner"_s);
    m_monthSpinner->setFixedSize(16, 22);
    m_filterBox = new QLineEdit(this);
    m_filterBox->setObjectName(u"overviewFilter"_s);
    m_filterBox->setPlaceholderText(tr("按姓名筛选"));
    m_filterBox->setClearButtonEnabled(true);
    m_printButton = new QPushButton(tr("打印(&P)"), this);
    m_printButton->setObjectName(u"overviewPrint"_s);

    // The names and the 合计 labels stay at the left while the days and counts
    // scroll beside them.
    auto* table = new FrozenColumnTable(this);
    m_table = table;
    m_table->setObjectName(u"overviewTable"_s);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new DayCellDelegate(m_table));
    showToolTipsAsPlainText(m_table);
    showToolTipsAsPlainText(table->frozenView());
    // There is no selection or editing: a press opens the day popup instead.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setDefaultSectionSize(30);
    m_table->horizontalHeader()->setMinimumSectionSize(20);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(22);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("月份:"), this));
    top->addWidget(m_monthList);
    top->addWidget(m_monthSpinner);
    top->addSpacing(16);
    top->addWidget(new QLabel(tr("姓名:"), this));
    top->addWidget(m_filterBox, 1);
    top->addSpacing(16);
    top->addWidget(m_printButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);

    // "导出" on a row of its own under the table, the window taller by that row:
    // the month row and the table keep their places and sizes.
    m_exportButton = new QPushButton(tr("导出(&X)"), this);
    m_exportButton->setObjectName(u"overviewExport"_s);
    m_exportMenu = exportFormatMenu(this, u"overviewExportMenu"_s, u"overviewExport"_s,
                                    [this](ExportFormat format) { exportShown(format); });
    m_exportButton->setMenu(m_exportMenu);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_exportButton);
    layout->addLayout(bottom);
    // Never larger than the screen it opens on; the table scrolls within.
    QSize wanted(960, 600 + m_exportButton->sizeHint().height() + layout->spacing());
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(wanted);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated, this, &OverviewWindow::print);

    const MonthList list = monthSelectorList(m_context.clock.today());
    for (qsizetype i = 0; i < list.items.size(); ++i)
        m_monthList->addItem(list.labels.at(i), list.items.at(i));
    const int chosen = month.isValid() ? m_monthList->findData(monthText(month.year(), month.month())) : -1;
    // The given month when the list holds it; otherwise the list's own default entry.
    m_monthList->setCurrentIndex(chosen >= 0 ? chosen : list.selectedIndex);

    connect(m_monthList, &QComboBox::activated, this, &OverviewWindow::showSelectedMonth);
    // Here the arrows read as time: down goes back a month, up forward.
    connect(m_monthSpinner, &SpinnerButtons::stepped, this, [this](int step) { stepMonth(-step); });
    connect(m_filterBox, &QLineEdit::textChanged, m_model, &OverviewModel::setNameFilter);
    connect(m_printButton, &QPushButton::clicked, this, &OverviewWindow::print);
    connect(m_table, &QTableView::pressed, this, [this](const QModelIndex& index) {
        // Only a left-button press opens the popup.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            pressCell(index.row(), index.column(), QCursor::pos());
    });
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { doublePressCell(index.row(), index.column()); });

    // Loads the month chosen above before the window is first shown.
    showSelectedMonth();
}

OverviewWindow::~OverviewWindow() = default;

int OverviewWindow::shownYear() const
{
    return m_model->overview().year;
}

int OverviewWindow::shownMonth() const
{
    return m_model->overview().month;
}

void OverviewWindow::showMonth(int year, int month)
{
    // A month that is not in the list is ignored, and the shown month is left as it is.
    const int index = m_monthList->findData(monthText(year, month));
    if (index < 0)
        return;
    m_monthList->setCurrentIndex(index);
    showSelectedMonth();
}

void OverviewWindow::showSelectedMonth()
{
    const QDate month = monthOfText(m_monthList->currentData().toString());
    if (!month.isValid())
        return;
    // A full reset, since the new month may have a different number of days or people.
    m_model->setOverview(readMonth(month));
    // Read at every month, so that the user's latest holiday settings show.
    m_model->setHolidays(holidaysOfMonth(m_context.database, month.year(), month.month()));
    // The name column is sized from its header hint, kept between 110 and 200 pixels.
    const int nameWidth = std::max(m_table->horizontalHeader()->sectionSizeHint(0), 110);
    m_table->setColumnWidth(0, std::min(nameWidth, 200));
    // Every column by its kind: a day column of this month may have been a tally
    // column of a shorter month.
    for (int column = 1; column < m_model->firstTallyColumn(); ++column)
        m_table->setColumnWidth(column, m_table->horizontalHeader()->defaultSectionSize());
    for (int column = m_model->firstTallyColumn(); column < m_model->columnCount(); ++column)
        m_table->setColumnWidth(column, 64);
    updateTitle();
}

// Reads the roster month, then adds the rest days left. The latter sets whether the model gets a
// rest column.
MonthOverview OverviewWindow::readMonth(QDate month) const
{
    MonthOverview overview = rosterMonthOverview(m_context.database, month.year(), month.month());
    addRestDaysLeft(m_context.database, overview);
    return overview;
}

// Reloads the month currently selected in the list through refreshOverview. When the names are
// unchanged the scroll position is kept.
void OverviewWindow::reload()
{
    const QDate month = monthOfText(m_monthList->currentData().toString());
    if (!month.isValid())
        return;
    m_model->refreshOverview(readMonth(month));
}

void OverviewWindow::daysChanged(const QList<QDate>& days)
{
    // Only a change that touches a day in the shown year and month causes a reload.
    const bool shown = std::any_of(days.cbegin(), days.cend(), [this](const QDate& day) {
        return day.year() == shownYear() && day.month() == shownMonth();
    });
    if (shown)
        reload();
}

void OverviewWindow::stepMonth(int step)
{
    // When monthListStep gives no index, the month stays as it is.
    const std::optional<int> next = monthListStep(m_monthList->currentIndex(), m_monthList->count(), step);
    if (!next)
        return;
    m_monthList->setCurrentIndex(*next);
    showSelectedMonth();
}

void OverviewWindow::updateTitle()
{
    setWindowTitle(tr("全员月表 - ") + monthLabel(shownYear(), shownMonth()));
}

// Builds the database day key for the pressed cell in the shown month. It is empty when no
// person's day cell has been pressed.
QString OverviewWindow::pressedDayKey() const
{
    if (m_pressedName.isEmpty() || m_pressedDay == 0)
        return {};
    return dayKeyOf(QDate(shownYear(), shownMonth(), m_pressedDay));
}

void OverviewWindow::pressCell(int row, int column, const QPoint& globalPosition)
{
    const QString name = m_model->nameAt(row);
    const int day = m_model->dayAt(column);
    // Total rows (no name) and non-day columns do not open the popup.
    if (name.isEmpty() || day == 0)
        return;
    m_pressedName = name;
    m_pressedDay = day;
    // The popup is created on the first press and reused, so its signals are connected only once.
    if (!m_popup) {
        m_popup = new DayPopup(m_context.database, this);
        connect(m_popup, &DayPopup::colourChosen, this, &OverviewWindow::markPressedDay);
        // As on the calendar: the input box opens a moment later, once the
        // popup has let go of the input.
        connect(m_popup, &DayPopup::noteRequested, this,
                [this] { QTimer::singleShot(optionItem(12).toInt(), this, &OverviewWindow::enterNote); });
    }
    m_popup->popUp(globalPosition);
}

void OverviewWindow::doublePressCell(int row, int column)
{
    const QString name = m_model->nameAt(row);
    // A double click opens only the name column of a person's row, at the first day of the shown
    // month.
    if (column == 0 && !name.isEmpty())
        emit personRequested(name, QDate(shownYear(), shownMonth(), 1));
}

void OverviewWindow::markPressedDay(const QColor& colour)
{
    const QString key = pressedDayKey();
    if (key.isEmpty())
        return;
    // The day is written first, then the table is re-read so the new colour and the totals show.
    markDay(m_context.database, m_pressedName, key, colour, m_legend);
    reload();
    emit personMarked(m_pressedName);
}

void OverviewWindow::enterNote()
{
    const QString key = pressedDayKey();
    if (key.isEmpty())
        return;
    enterDayNote(m_context.database, m_context.dialogs, m_pressedName, key);
    reload();
    emit personMarked(m_pressedName);
}

void OverviewWindow::print()
{
    // When m_printRun is set, it takes the place of the print preview.
    if (m_printRun) {
        m_printRun(*m_model);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    // A preview first, as the statistics window has: the pages are seen before paper is used.
    QPrintPreviewDialog preview(&printer, this);
    // The title is taken once, before the dialog opens, so every repaint of the preview uses the
    // same print date.
    const QString title = printTitle();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, title](QPrinter* target) { printOverview(*target, *m_model, title); });
    preview.exec();
}

QString OverviewWindow::printTitle() const
{
    return overviewTitle(*m_model, m_context.clock.today(), OverviewOutput::Printed);
}

void OverviewWindow::exportShown(ExportFormat format)
{
    // With no month loaded there is nothing to export.
    if (m_model->overview().dayCount == 0)
        return;
    const std::optional<QString> path =
        askExportPath(m_context.dialogs, tr("导出"),
                      tr("全员月表_%1年%2月").arg(shownYear()).arg(shownMonth(), 2, 10, QChar(u'0')), format);
    if (!path)
        return;
    const ExportOutcome outcome =
        exportWithProgress(this, u"overviewExportProgress"_s, m_model->rowCount(), [&](const ExportProgress& progress) {
            return exportOverview(*m_model, m_legend, format, *path,
                                  overviewTitle(*m_model, m_context.clock.today(), OverviewOutput::Exported),
                                  progress);
        });
    // Only a failure is reported; a cancelled export ends without a message.
    if (outcome.status == ExportOutcome::Failed)
        m_context.dialogs.inform(outcome.error, tr("提示"));
}

} // namespace velmora
