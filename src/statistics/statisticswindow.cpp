#include "statistics/statisticswindow.h"

#include "widgets/formcontrols.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/outputguard.h"
#include "calendar/daykeys.h"
#include "calendar/monthlist.h"
#include "formats/exportcontrols.h"
#include "legend/bmpimage.h"
#include "report/reportprint.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "store/statements.h"
#include "store/textencoding.h"
#include "widgets/linklabel.h"
#include "widgets/spinnerbuttons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The client area the form was drawn for (an outer size of 893 × 600 less the
// frame). The report view's distances to the edges are measured at this size.
constexpr QSize kDesignedClientSize(886, 561);
// Small enough to restore on any screen, large enough for the row of buttons and
// the range panel.
constexpr QSize kMinimumClientSize(942, 430);

// The period buttons by their form number ("超级按钮N"), which is not their order
// on the screen.
enum PeriodButton : int {
    kThisMonthButton = 1,
    kLastMonthButton = 2,
    kLastWeekButton = 3,
    kThisWeekButton = 4,
    kRangeButton = 5, // "指定时间段": also marks a month or range chosen in the panel
    kLast30DaysButton = 6,
    kAllRecordsButton = 7,
    kLast7DaysButton = 8,
};

PictureButton* periodButton(const std::array<PictureButton*, 8>& buttons, PeriodButton number)
{
    return buttons[size_t(number - 1)];
}

const QString kCurrentPeriodPicture = u":/images/period-current.gif"_s;
const QString kOtherPeriodPicture = u":/images/period-other.gif"_s;
const QString kActionPicture = u":/images/action-button.gif"_s;

QDateEdit* makeDateBox(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    return box;
}

// The days from the first to the last of a day list.
ExportPeriod periodOfDayKeys(const QStringList& keys)
{
    QDate first;
    QDate last;
    for (const QString& key : keys) {
        const QDate day = readDay(key);
        if (!day.isValid())
            continue;
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    return {first, last, true};
}

} // namespace

StatisticsWindow::StatisticsWindow(AppContext& context, const Legend& legend, NameSource selectedName,
                                   const QDateTime& reportMonth, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_legend(legend), m_selectedName(std::move(selectedName)),
      m_reportMonth(reportMonth), m_builder(context, legend, [this](const QString& path, const ReportContent& content) {
          m_shownContent = content; // shares the rows with the view's copy
          m_view->showReport(path, content);
          // The caption names the person whose report is shown, also after
          // another person was chosen in the main window.
          setWindowTitle(content.name + tr(" - 统计信息"));
      })
{
    setObjectName(u"StatisticsWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_selectedName() + tr(" - 统计信息"));

    // The form keeps its drawn places and its smallest size; a window smaller
    // than that (a small screen, a large scale) scrolls the form instead of
    // cutting off 打印 and 导出.
    m_form = new QWidget;
    m_form->setObjectName(u"statisticsForm"_s);
    m_form->resize(kDesignedClientSize);
    buildForm();
    anchorToClientEdges(m_view);
    m_form->installEventFilter(this);
    m_form->setMinimumSize(kMinimumClientSize);
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(u"statisticsScroller"_s);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setWidget(m_form);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroller);
    QSize wanted = kDesignedClientSize.expandedTo(kMinimumClientSize);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(wanted);

    // In the free strip between the period buttons and the report.
    auto* overviewLink = new LinkLabel(tr("全员月表"), m_form);
    overviewLink->setObjectName(u"overviewLink"_s);
    overviewLink->setGeometry(16, 57, 64, 14);
    connect(overviewLink, &LinkLabel::activated, this, [this] { emit overviewRequested(m_shownMonth); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
            [this] { emit overviewRequested(m_shownMonth); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated, this,
            &StatisticsWindow::openPrintPreview);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::buildForm()
{
    m_view = new ReportView(m_form);
    m_view->setObjectName(u"超文本浏览框1"_s);
    m_view->setGeometry(16, 72, 854, 473);

    struct ButtonPlace {
        int number;
        const char* caption;
        int left;
    };
    static constexpr ButtonPlace periodPlaces[] = {
        {kRangeButton, QT_TR_NOOP("指定时间段"), 16},     {kThisMonthButton, QT_TR_NOOP("本月"), 115},
        {kLastMonthButton, QT_TR_NOOP("上月"), 214},      {kThisWeekButton, QT_TR_NOOP("本周"), 313},
        {kLastWeekButton, QT_TR_NOOP("上周"), 412},       {kLast7DaysButton, QT_TR_NOOP("最近7天"), 511},
        {kLast30DaysButton, QT_TR_NOOP("最近30天"), 610}, {kAllRecordsButton, QT_TR_NOOP("所有记录"), 709},
    };
    for (const ButtonPlace& place : periodPlaces) {
        m_periodButtons[size_t(place.number - 1)] = makePictureButton(
            u"超级按钮"_s + QString::number(place.number), tr(place.caption), QRect(place.left, 16, 101, 41));
    }
    m_printButton = makePictureButton(u"超级按钮9"_s, tr("打印"), QRect(808, 16, 60, 41));
    m_pictureButton = makePictureButton(u"超级按钮10"_s, tr("截图"), QRect(866, 16, 60, 41));
    // In the free strip between the period buttons and the report, beside the
    // overview's link: the form keeps its size and covers nothing.
    m_exportLink = new LinkLabel(tr("导出"), m_form);
    m_exportLink->setObjectName(u"exportLink"_s);
    // A longer caption (English) widens the link into the free strip.
    m_exportLink->setGeometry(88, 57, std::max(32, m_exportLink->fontMetrics().horizontalAdvance(tr("导出")) + 2), 14);
    for (PictureButton* button : {m_printButton, m_pictureButton})
        button->setPictures(kActionPicture, kActionPicture);
    m_exportMenu =
        exportFormatMenu(this, u"导出菜单"_s, u"导出"_s, [this](ExportFormat format) { exportShownReport(format); });

    // The range panel lies over the report view.
    m_panel = new QFrame(m_form);
    m_panel->setObjectName(u"外形框1"_s);
    m_panel->setGeometry(212, 288, 596, 126);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    m_panel->raise();

    auto* decoration = new PictureButton(QString(), m_panel);
    decoration->setObjectName(u"图形按钮1"_s);
    decoration->setGeometry(8, 14, 56, 48);
    decoration->setPictures(u":/images/pic1.gif"_s, u":/images/pic1.gif"_s);
    decoration->setCursor(Qt::ArrowCursor);

    formLabel(m_panel, u"透明标签4"_s, tr("请选择月份"), QRect(70, 20, 86, 24));
    m_monthList = new QComboBox(m_panel);
    m_monthList->setObjectName(u"组合框1"_s);
    m_monthList->setGeometry(183, 21, 120, 22);
    m_monthSpinner = new SpinnerButtons(m_panel);
    m_monthSpinner->setObjectName(u"调节器1"_s);
    m_monthSpinner->setGeometry(303, 20, 16, 22);
    m_monthReportButton = formButton(m_panel, u"按钮2"_s, tr("统计"), QRect(338, 19, 99, 24));

    auto* divider = new QFrame(m_panel);
    divider->setObjectName(u"进度条1"_s);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(71, 58, 517, 2);

    formLabel(m_panel, u"透明标签1"_s, tr("请选择日期范围"), QRect(70, 78, 110, 24));
    m_rangeStart = makeDateBox(m_panel, u"日期框1"_s, QRect(183, 81, 120, 20));
    formLabel(m_panel, u"透明标签2"_s, tr("至"), QRect(315, 79, 24, 24));
    m_rangeEnd = makeDateBox(m_panel, u"日期框2"_s, QRect(339, 81, 120, 20));
    m_rangeReportButton = formButton(m_panel, u"按钮1"_s, tr("统计"), QRect(478, 79, 99, 24));
    m_panelClose = formLabel(m_panel, u"透明标签3"_s, u"x"_s, QRect(582, 6, 8, 8));
    m_panelClose->setCursor(Qt::PointingHandCursor);
    m_panelClose->installEventFilter(this);

    const std::pair<PeriodButton, ReportPeriod> dayListPeriods[] = {
        {kThisMonthButton, ReportPeriod::ThisMonth}, {kLastMonthButton, ReportPeriod::LastMonth},
        {kThisWeekButton, ReportPeriod::ThisWeek},   {kLastWeekButton, ReportPeriod::LastWeek},
        {kLast7DaysButton, ReportPeriod::Last7Days}, {kLast30DaysButton, ReportPeriod::Last30Days},
    };
    for (const auto& [number, period] : dayListPeriods) {
        PictureButton* button = periodButton(m_periodButtons, number);
        connect(button, &PictureButton::clicked, this, [this, button, period] { showDayListPeriod(period, button); });
    }
    connect(periodButton(m_periodButtons, kAllRecordsButton), &PictureButton::clicked, this,
            &StatisticsWindow::showAllRecords);
    connect(periodButton(m_periodButtons, kRangeButton), &PictureButton::clicked, this,
            &StatisticsWindow::showRangePanel);
    connect(m_printButton, &PictureButton::clicked, this, &StatisticsWindow::openPrintPreview);
    connect(m_pictureButton, &PictureButton::clicked, this, &StatisticsWindow::saveReportPicture);
    connect(m_exportLink, &LinkLabel::activated, this,
            [this] { m_exportMenu->popup(m_exportLink->mapToGlobal(QPoint(0, m_exportLink->height()))); });
    connect(m_monthReportButton, &QPushButton::clicked, this, &StatisticsWindow::showChosenMonth);
    connect(m_rangeReportButton, &QPushButton::clicked, this, &StatisticsWindow::showChosenRange);
    connect(m_monthSpinner, &SpinnerButtons::stepped, this, &StatisticsWindow::stepMonthList);
}

PictureButton* StatisticsWindow::makePictureButton(const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new PictureButton(caption, m_form);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void StatisticsWindow::open()
{
    // The view lays its page out only once it is shown, so the window is shown
    // before the first report.
    showMaximized();
    const QDate today = m_context.clock.today();
    m_rangeStart->setDate(QDate(today.year(), today.month(), 1));
    m_rangeEnd->setDate(today);
    // A report without its pictures is still shown, but not without a word.
    if (!writeReportImages(m_context.dataFolder))
        m_context.dialogs.inform(writeFailedMessage(m_context.dataFolder), tr("提示"));
    showReportMonth();
    markCurrentPeriod(periodButton(m_periodButtons, kRangeButton));
    fillMonthList();
}

void StatisticsWindow::anchorToClientEdges(QWidget* control)
{
    m_anchored = control;
    const QRect place = control->geometry();
    m_anchorMargins = QMargins(place.left(), place.top(), m_form->width() - place.x() - place.width(),
                               m_form->height() - place.y() - place.height());
}

bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Resize && m_anchored) {
        m_anchored->setGeometry(m_form->rect().marginsRemoved(m_anchorMargins));
        m_anchored->update();
    }
    if (watched == m_panelClose && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_panel->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsWindow::markCurrentPeriod(PictureButton* button)
{
    m_panel->hide();
    for (PictureButton* period : m_periodButtons)
        period->setPictures(kOtherPeriodPicture, kOtherPeriodPicture);
    button->setPictures(kCurrentPeriodPicture, kCurrentPeriodPicture);
}

void StatisticsWindow::showDayListPeriod(ReportPeriod period, PictureButton* button)
{
    m_panel->hide();
    const QString name = m_selectedName();
    const QDate today = m_context.clock.today();
    const QStringList keys = periodDayKeys(period, today);
    if (m_builder.buildDayListReport(name, keys)) {
        setShown(name, periodOfDayKeys(keys));
        m_showAgain = [this, name, keys] { m_builder.buildDayListReport(name, keys); };
        markCurrentPeriod(button);
        if (period == ReportPeriod::ThisMonth || period == ReportPeriod::LastMonth)
            m_shownMonth = QDate(today.year(), today.month(), 1).addMonths(period == ReportPeriod::LastMonth ? -1 : 0);
    }
}

void StatisticsWindow::showAllRecords()
{
    // Without records the page and the highlight stay as they are.
    m_panel->hide();
    const QString name = m_selectedName();
    if (m_builder.buildRecordListReport(name, allRecordsQuery(m_context.database, name), false)) {
        setShown(name, ExportPeriod::allRecords());
        m_showAgain = [this, name] {
            m_builder.buildRecordListReport(name, allRecordsQuery(m_context.database, name), false);
        };
        markCurrentPeriod(periodButton(m_periodButtons, kAllRecordsButton));
    }
}

void StatisticsWindow::showReportMonth()
{
    const QDate month = m_reportMonth.date();
    m_shownMonth = QDate(month.year(), month.month(), 1);
    const QString name = m_selectedName();
    if (m_builder.buildDayListReport(name, monthDayKeys(month.year(), month.month()))) {
        setShown(name, ExportPeriod::month(month.year(), month.month()));
        m_showAgain = [this, name, month] {
            m_builder.buildDayListReport(name, monthDayKeys(month.year(), month.month()));
        };
    }
}

void StatisticsWindow::showRangePanel()
{
    markCurrentPeriod(periodButton(m_periodButtons, kRangeButton));
    m_panel->show();
    m_panel->raise();
}

void StatisticsWindow::showChosenMonth()
{
    m_reportMonth = readDate(QString(m_monthList->currentData().toString() + u"1日"_s));
    m_panel->hide();
    showReportMonth();
    markCurrentPeriod(periodButton(m_periodButtons, kRangeButton));
}

void StatisticsWindow::showChosenRange()
{
    m_panel->hide();
    const QDate start = m_rangeStart->date();
    const QDate end = m_rangeEnd->date();
    if (!isValidDateRange(start, end)) {
        m_context.dialogs.inform(tr("结束日期不能大于开始日期"), tr("提示"));
        m_rangeEnd->setFocus();
        return;
    }
    const QString name = m_selectedName();
    if (m_builder.buildRecordListReport(name, dateRangeQuery(m_context.database, name, start, end), true)) {
        setShown(name, ExportPeriod::range(start, end));
        m_showAgain = [this, name, start, end] {
            m_builder.buildRecordListReport(name, dateRangeQuery(m_context.database, name, start, end), true);
        };
    }
}

void StatisticsWindow::stepMonthList(int step)
{
    if (const auto index = monthListStep(m_monthList->currentIndex(), m_monthList->count(), step))
        m_monthList->setCurrentIndex(*index);
}

void StatisticsWindow::fillMonthList()
{
    m_monthList->setEnabled(false);
    const MonthList months = statisticsMonthList(m_reportMonth.date(), m_context.clock.today());
    m_monthList->clear();
    for (qsizetype i = 0; i < months.items.size(); ++i)
        m_monthList->addItem(months.labels.at(i), months.items.at(i));
    m_monthList->setEnabled(true);
    m_monthList->setCurrentIndex(months.selectedIndex);
}

void StatisticsWindow::openPrintPreview()
{
    // The page of the report shown, with every row: the view may lay a long report
    // out otherwise, but the page is the report. It is made again from what was
    // built, not read back from the report file, which anything may have changed.
    const QString path = m_builder.reportFilePath();
    if (!m_shownContent) {
        m_context.dialogs.inform(tr("报表无法读取:\n") + QDir::toNativeSeparators(path), tr("提示"));
        return;
    }
    const QString pageHtml = reportPage(*m_shownContent);
    // The page's pictures are written beside the report file.
    const QString pageFolder = QFileInfo(path).absolutePath();

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout());
    // The preview paints again for every change of its settings; an error is told once.
    bool told = false;
    const PaintPages paint = [this, pageHtml, pageFolder, &told](QPrinter* target) {
        QString error;
        if (!printReportPage(pageHtml, pageFolder, *target, &error) && !told) {
            told = true;
            m_context.dialogs.inform(error, tr("提示"));
        }
    };
    if (m_printPreview)
        m_printPreview(printer, paint);
    else
        showPrintPreviewDialog(printer, paint);
}

void StatisticsWindow::showPrintPreviewDialog(QPrinter& printer, const PaintPages& paint)
{
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, paint);
    preview.exec();
}

void StatisticsWindow::saveReportPicture()
{
    // A name is a roster entry, not a path: a slash in it must not lead the
    // suggestion into another folder.
    QString fileName = fileNamePart(m_selectedName()) + u"_"_s;
    const std::optional<QString> path = m_context.dialogs.saveFileName(tr("另存为"), m_context.pictureFolder + fileName,
                                                                       tr("BMP位图(*.bmp)"), u"bmp"_s);
    if (!path)
        return;
    QString refusal;
    if (!outputPathAllowed(*path, &refusal)) {
        m_context.dialogs.inform(tr("截图无法保存到文件:\n") + QDir::toNativeSeparators(*path) + u'\n' + refusal,
                                 tr("提示"));
        return;
    }
    if (!writeBmp24(m_view->grab().toImage(), *path))
        m_context.dialogs.inform(tr("截图无法保存到文件:\n") + QDir::toNativeSeparators(*path), tr("提示"));
}

void StatisticsWindow::showAgain()
{
    // The same person and days, read again; the chosen period stays chosen.
    if (m_showAgain)
        m_showAgain();
}

void StatisticsWindow::setShown(const QString& name, const ExportPeriod& period)
{
    m_shownName = name;
    m_shownPeriod = period;
    emit shownChanged();
}

void StatisticsWindow::exportShownReport(ExportFormat format)
{
    if (m_shownName.isEmpty())
        return;
    // A name is a roster entry, not a path (see saveReportPicture).
    QString fileName = fileNamePart(m_shownName);
    fileName += m_shownPeriod.coversAll() ? tr("_所有记录")
                                          : u"_%1_%2"_s.arg(m_shownPeriod.from.toString(u"yyyyMMdd"_s),
                                                            m_shownPeriod.to.toString(u"yyyyMMdd"_s));
    const std::optional<QString> path = askExportPath(m_context.dialogs, tr("导出"), fileName, format);
    if (!path)
        return;

    const QStringList names{m_shownName};
    const ExportOutcome outcome = exportWithProgress(
        this, u"导出进度"_s, countRecords(m_context.database, names, m_shownPeriod),
        [&](const ExportProgress& progress) {
            return exportAttendance(m_context.database, m_legend, names, m_shownPeriod, format, *path, progress);
        });
    if (outcome.status == ExportOutcome::Failed)
        m_context.dialogs.inform(outcome.error, tr("提示"));
}

} // namespace velmora
