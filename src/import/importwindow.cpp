/*
 * Lets a user pick an attendance spreadsheet, preview what importing it would do and then store
 * it, with the stored change kept as one undo step. Every option change in ImportWindow builds an
 * ImportRequest from the widgets and runs importAttendance as a dry run. The outcome, kept in
 * m_previewed, fills the summary and table and gates importFile, which then runs the same request
 * for real behind a backup callback. ImportCommand holds the returned changes for undo and redo,
 * and ImportControls adds a link to the statistics window that opens one ImportWindow at a time.
 */
#include "import/importwindow.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "statistics/statisticswindow.h"
#include "store/database.h"
#include "store/settings.h"
#include "widgets/linklabel.h"
#include "widgets/windowfront.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Rows the preview table lists; the counts cover every row.
constexpr qsizetype kPreviewRows = 2000;
const QString kImportLink = u"importLink"_s;

// Gives the text of the preview table's first column for each row kind; a kind outside the switch
// yields an empty string.
QString kindText(ImportPreviewRow::Kind kind)
{
    switch (kind) {
    case ImportPreviewRow::Add:
        return QCoreApplication::translate("velmora::ImportWindow", "新增");
    case ImportPreviewRow::Replace:
        return QCoreApplication::translate("velmora::ImportWindow", "替换");
    case ImportPreviewRow::Skip:
        return QCoreApplication::translate("velmora::ImportWindow", "跳过(已标记)");
    case ImportPreviewRow::Unchanged:
        return QCoreApplication::translate("velmora::ImportWindow", "不变");
    case ImportPreviewRow::Error:
        return QCoreApplication::translate("velmora::ImportWindow", "错误");
    }
    return {};
}

} // namespace

// The translated name passed to QUndoCommand is the text the undo history shows for this step; the
// changes are moved in and kept for both directions.
ImportCommand::ImportCommand(Database& database, ImportChanges changes, std::function<void()> stored)
    : QUndoCommand(QCoreApplication::translate("velmora::ImportWindow", "导入")), m_database(database),
      m_changes(std::move(changes)), m_stored(std::move(stored))
{
}

void ImportCommand::undo()
{
    // A step that cannot be written leaves the history; the failure has been reported.
    if (!revertImportChanges(m_database, m_changes)) {
        setObsolete(true);
        return;
    }
    if (m_stored)
        m_stored();
}

void ImportCommand::redo()
{
    // QUndoStack::push calls redo() at once, and importAttendance has already stored these
    // changes, so that first call only clears m_done; every later redo reapplies them.
    if (m_done) {
        m_done = false; // the push itself: already stored
        return;
    }
    // As in undo, a failed reapply marks the command obsolete, so the stack drops it rather than
    // keep a step that does not match the data.
    if (!reapplyImportChanges(m_database, m_changes)) {
        setObsolete(true);
        return;
    }
    if (m_stored)
        m_stored();
}

// Qt::Window makes this a top-level window even with a parent, and WA_DeleteOnClose deletes it
// when it is closed. The history is a QPointer, so a destroyed stack reads as null and imports
// then get no undo step.
ImportWindow::ImportWindow(AppContext& context, const Legend& legend, QUndoStack* history, std::function<void()> stored,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_legend(legend), m_history(history), m_stored(std::move(stored))
{
    setObjectName(u"ImportWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("导入考勤记录"));

    m_file = new QLineEdit(this);
    m_file->setObjectName(u"importFile"_s);
    m_file->setReadOnly(true);
    m_file->setPlaceholderText(tr("CSV(UTF-8 或 GB18030)、xlsx 或 xls 文件"));
    m_chooseButton = new QPushButton(tr("选择文件…"), this);
    m_chooseButton->setObjectName(u"chooseFileButton"_s);

    m_monthChosen = new QCheckBox(tr("月表的月份"), this);
    m_monthChosen->setObjectName(u"monthChoice"_s);
    m_monthChosen->setToolTip(tr("月表(每人一行、每天一列)的标题行没有写月份时,在这里指定"));
    m_month = new QDateEdit(m_context.clock.today(), this);
    m_month->setObjectName(u"monthBox"_s);
    m_month->setDisplayFormat(u"yyyy-MM"_s);
    m_month->setEnabled(false);

    // Item order matters: request() takes index 1 as replacing marked days and any other index as
    // skipping them.
    m_conflict = new QComboBox(this);
    m_conflict->setObjectName(u"conflictChoice"_s);
    m_conflict->addItem(tr("跳过已标记为其他状态的日子"));
    m_conflict->addItem(tr("用文件中的状态替换"));

    m_columnsChosen = new QCheckBox(tr("手动选择列"), this);
    m_columnsChosen->setObjectName(u"columnsChoice"_s);
    // QT_TR_NOOP only marks these for translation; tr() below translates them. Their order (name,
    // date, status, note) is the order request() reads m_columns in.
    static const char* const columnNames[] = {QT_TR_NOOP("姓名列"), QT_TR_NOOP("日期列"), QT_TR_NOOP("状态列"),
                                              QT_TR_NOOP("备注列")};
    auto* columnsRow = new QHBoxLayout;
    columnsRow->addWidget(m_columnsChosen);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(tr(columnNames[i]), this);
        m_columns[size_t(i)] = new QComboBox(this);
        m_columns[size_t(i)]->setObjectName(u"columnBox"_s + QString::number(i + 1));
        m_columns[size_t(i)]->setEnabled(false);
        m_columns[size_t(i)]->setMinimumContentsLength(6);
        columnsRow->addWidget(label);
        columnsRow->addWidget(m_columns[size_t(i)], 1);
    }

    m_summary = new QLabel(tr("请选择要导入的文件。"), this);
    m_summary->setObjectName(u"importSummary"_s);
    m_summary->setWordWrap(true);
    // Plain text, so a failure message or a name from the file is never read as rich text markup.
    m_summary->setTextFormat(Qt::PlainText);

    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(u"previewTable"_s);
    m_table->setHorizontalHeaderLabels(
        {tr("结果"), tr("位置"), tr("姓名"), tr("日期"), tr("状态"), tr("备注或错误原因")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);

    m_importButton = new QPushButton(tr("导入"), this);
    m_importButton->setObjectName(u"importButton"_s);
    m_importButton->setEnabled(false);
    m_closeButton = new QPushButton(tr("关闭"), this);
    m_closeButton->setObjectName(u"closeButton"_s);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("文件:"), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_chooseButton);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(m_monthChosen);
    optionsRow->addWidget(m_month);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(m_conflict);
    optionsRow->addStretch(1);
    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->addStretch(1);
    buttonsRow->addWidget(m_importButton);
    buttonsRow->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(optionsRow);
    layout->addLayout(columnsRow);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttonsRow);
    resize(760, 480);

    connect(m_chooseButton, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_importButton, &QPushButton::clicked, this, &ImportWindow::importFile);
    // Changing the month option, the month, the conflict choice or a column choice reruns the
    // dry-run preview, since each one changes what the import would do.
    connect(m_monthChosen, &QCheckBox::toggled, this, [this](bool on) {
        m_month->setEnabled(on);
        preview();
    });
    connect(m_month, &QDateEdit::dateChanged, this, [this] {
        if (m_monthChosen->isChecked())
            preview();
    });
    connect(m_conflict, &QComboBox::currentIndexChanged, this, &ImportWindow::preview);
    connect(m_columnsChosen, &QCheckBox::toggled, this, [this](bool on) {
        for (QComboBox* box : m_columns)
            box->setEnabled(on);
        preview();
    });
    // activated is emitted only for a user's choice and not for setCurrentIndex, so
    // fillColumnBoxes refilling these boxes inside preview() starts no further preview.
    for (QComboBox* box : m_columns)
        connect(box, &QComboBox::activated, this, &ImportWindow::preview);
}

// The dialog opens in the last file's folder, or in the home folder before any file was chosen; a
// cancelled dialog changes nothing.
void ImportWindow::chooseFile()
{
    const QString folder = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).absolutePath();
    const std::optional<QString> path = m_context.dialogs.openFileName(
        tr("选择要导入的文件"), folder, tr("表格文件 (*.csv *.xlsx *.xls);;所有文件 (*)"));
    if (path)
        openFile(*path);
}

// The path is set first because unchecking a checked box emits toggled, which already previews the
// new file. Emptying the boxes then resets every column choice to none. A saved index survives
// only while it fits the refilled box, and the last preview fills the boxes from the new file's
// headings.
void ImportWindow::openFile(const QString& path)
{
    m_path = path;
    m_file->setText(QDir::toNativeSeparators(path));
    m_columnsChosen->setChecked(false);
    fillColumnBoxes({});
    preview();
}

// Gathers the widgets' state: an unknown or missing extension is read as CSV, and the chosen month
// is normalised to its first day.
ImportRequest ImportWindow::request() const
{
    ImportRequest request;
    request.path = m_path;
    request.format = sheetFormatOfPath(m_path).value_or(SheetFormat::Csv);
    if (m_monthChosen->isChecked())
        request.month = QDate(m_month->date().year(), m_month->date().month(), 1);
    request.replaceMarked = m_conflict->currentIndex() == 1;
    if (m_columnsChosen->isChecked()) {
        ImportColumns columns;
        // Item 0 is "none"; item n is column n − 1.
        columns.name = m_columns[0]->currentIndex() - 1;
        columns.date = m_columns[1]->currentIndex() - 1;
        columns.status = m_columns[2]->currentIndex() - 1;
        columns.note = m_columns[3]->currentIndex() - 1;
        request.columns = columns;
    }
    // Caps the rows returned for the table; importFile sets it to 0 when storing.
    request.previewLimit = kPreviewRows;
    return request;
}

// Each box's index is read before clear() and restored only if it still fits; otherwise the box
// falls back to none. For example, index 5 with three new headings gives a count of 4, so the box
// returns to index 0.
void ImportWindow::fillColumnBoxes(const QStringList& headings)
{
    for (QComboBox* box : m_columns) {
        const int chosen = box->currentIndex();
        box->clear();
        box->addItem(tr("(无)"));
        for (int c = 0; c < int(headings.size()); ++c)
            box->addItem(tr("第 %1 列 %2").arg(c + 1).arg(headings.at(c)));
        box->setCurrentIndex(chosen >= 0 && chosen < box->count() ? chosen : 0);
    }
}

// Does nothing until a file is chosen. The dry-run outcome stays in m_previewed for importFile to
// check. The boxes are refilled from the detected headings only while manual columns are off, so a
// user's own column choices are left alone.
void ImportWindow::preview()
{
    if (m_path.isEmpty())
        return;
    ImportRequest asked = request();
    asked.dryRun = true;
    m_previewed = importAttendance(m_context.database, m_legend, asked);
    if (!m_columnsChosen->isChecked())
        fillColumnBoxes(m_previewed.headings);
    showOutcome(m_previewed);
}

void ImportWindow::showOutcome(const ImportOutcome& outcome)
{
    // Rows are cleared first, so a failed read leaves an empty table.
    m_table->setRowCount(0);
    if (!outcome.failure.isEmpty()) {
        m_summary->setText(outcome.failure);
        m_importButton->setEnabled(false);
        return;
    }
    QString summary = tr("新增 %1 天,替换 %2 天,跳过 %3 天(已标记为其他状态),不变 %4 天,错误 %5 处。")
                          .arg(outcome.added)
                          .arg(outcome.replaced)
                          .arg(outcome.skipped)
                          .arg(outcome.unchanged)
                          .arg(outcome.errorCount);
    if (outcome.layout == ImportLayout::MonthSheet)
        summary.prepend(tr("月表 %1:").arg(outcome.month.toString(u"yyyy-MM"_s)));
    if (!outcome.unknownNames.isEmpty())
        summary += tr("名单中没有:%1。").arg(outcome.unknownNames.join(tr("、")));
    if (outcome.errorCount > 0)
        summary += tr("有错误时不会导入任何记录,请改正文件后重新选择。");
    m_summary->setText(summary);
    // Import needs no errors and at least one added or replaced day; a file with only 5 unchanged
    // days leaves the button disabled.
    m_importButton->setEnabled(outcome.errorCount == 0 && outcome.added + outcome.replaced > 0);

    m_table->setRowCount(int(outcome.preview.size()));
    for (int r = 0; r < int(outcome.preview.size()); ++r) {
        const ImportPreviewRow& row = outcome.preview.at(r);
        const bool error = row.kind == ImportPreviewRow::Error;
        // An error row shows what was read before the error, nothing more.
        const QDate date = row.day.dayKey.isEmpty() ? QDate() : readDay(row.day.dayKey);
        // A status of 0 or less shows as no status; error rows and rows without a day key show no
        // status at all.
        const QString status = error || row.day.dayKey.isEmpty() ? QString()
                               : row.day.status > 0              ? m_legend.captionOfStatus(row.day.status)
                                                                 : tr("(无状态)");
        QString last = error ? row.reason : row.day.note;
        // Line breaks become spaces because the table does not wrap, and the text is cut to 200
        // characters.
        last.replace(u'\n', u' ').replace(u'\r', u' ');
        const QStringList texts = {kindText(row.kind),
                                   row.place,
                                   row.day.name,
                                   date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString(),
                                   status,
                                   last.left(200)};
        for (int c = 0; c < int(texts.size()); ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (error)
                item->setForeground(QColor(0xC0, 0, 0));
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
}

bool ImportWindow::importFile()
{
    // Refuses when no file is chosen, or when the last preview failed or had errors, so an import
    // only follows a preview with neither.
    if (m_path.isEmpty() || !m_previewed.failure.isEmpty() || m_previewed.errorCount > 0)
        return false;
    ImportRequest asked = request();
    // Changes are kept only when there is a history to take them; previewLimit 0 asks for no
    // preview rows.
    asked.keepChanges = m_history != nullptr;
    asked.previewLimit = 0;
    // Names missing from the roster need the user's consent: declining stores nothing, and
    // agreeing asks importAttendance to add them.
    if (!m_previewed.unknownNames.isEmpty()) {
        const QString question =
            tr("名单中没有下列人员:\n%1\n\n把他们加入名单并导入吗?").arg(m_previewed.unknownNames.join(tr("、")));
        if (!m_context.dialogs.ask(question, tr("询问")))
            return false;
        asked.addNames = true;
    }
    // The callback backs up the data file using the database key from settings and reports through
    // *error. Each error text it writes says that nothing was imported because no backup was made.
    const ImportOutcome outcome = importAttendance(m_context.database, m_legend, asked, [this](QString* error) {
        const std::optional<QString> key = m_context.settings.databaseKey(error);
        if (!key) {
            *error = tr("导入前没能备份数据文件,没有导入:%1").arg(*error);
            return false;
        }
        const QString folder = backupFolderFor(m_context.settings, m_context.database);
        QString written;
        // The backup runs inside whileBusy under a busy notice; an empty returned path counts as
        // failure.
        m_context.dialogs.whileBusy(tr("正在备份…"), tr("导入"), [&] {
            written = takeBackup(m_context.database, *key, folder, m_context.clock, error);
        });
        if (written.isEmpty())
            *error = tr("导入前没能备份数据文件,没有导入:%1").arg(*error);
        return !written.isEmpty();
    });
    if (!outcome.stored) {
        // A file changed since its preview shows again what it holds now.
        m_context.dialogs.inform(outcome.failure.isEmpty() ? tr("没有导入任何记录。") : outcome.failure, tr("提示"));
        preview();
        return false;
    }
    // Only a stored import with recorded changes becomes an undo step; push runs redo once, and
    // ImportCommand treats that call as already done.
    if (m_history && !outcome.changes.isEmpty())
        m_history->push(new ImportCommand(m_context.database, outcome.changes, m_stored));
    emit imported();
    m_context.dialogs.inform(tr("已导入:新增 %1 天,替换 %2 天,跳过 %3 天,不变 %4 天。")
                                 .arg(outcome.added)
                                 .arg(outcome.replaced)
                                 .arg(outcome.skipped)
                                 .arg(outcome.unchanged),
                             tr("提示"));
    // Previewing again re-reads the file, so the table and counts reflect the data as it is after
    // the import.
    preview();
    return true;
}

namespace {

// Keeps "导入" right of "导出" in the strip, also after a change of language or font.
class ImportControls : public QObject {
public:
    // Parented to the statistics window, so it is deleted with it. The link is a child of that
    // window placed by fixed geometry, not by a layout, and the event filter re-places it on each
    // resize or show.
    ImportControls(StatisticsWindow* window, AppContext& context, const Legend& legend, QUndoStack* history,
                   std::function<void()> afterImport)
        : QObject(window), m_window(window), m_context(context), m_legend(legend), m_history(history),
          m_afterImport(std::move(afterImport))
    {
        m_link = new LinkLabel(QCoreApplication::translate("velmora::ImportWindow", "导入"), window);
        m_link->setObjectName(kImportLink);
        m_link->setToolTip(
            QCoreApplication::translate("velmora::ImportWindow", "从 CSV、xlsx 或 xls 文件导入考勤记录"));
        m_link->show();
        connect(m_link, &LinkLabel::activated, this, &ImportControls::open);
        place();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    // Left edge is 9 pixels past the export link's right edge, or 128 when there is none; the top
    // is fixed at 57 and the height at 14. Width is the text's advance plus 2, at least 32. For
    // example, an export link ending at 100 and a 24-pixel text give left 109 and width 32.
    void place()
    {
        const QWidget* exportLink = m_window->findChild<QWidget*>(u"exportLink"_s);
        const int left = exportLink ? exportLink->geometry().right() + 9 : 128;
        const int width = std::max(32, m_link->fontMetrics().horizontalAdvance(m_link->text()) + 2);
        m_link->setGeometry(left, 57, width, 14);
    }

    // While the QPointer still holds the last window, that window is brought to the front. Once
    // the window closes and deletes itself, the pointer is null and a new window is made.
    void open()
    {
        if (m_importWindow) {
            bringToFront(m_importWindow);
            return;
        }
        // The same callback serves as the window's undo and redo callback and, through imported,
        // runs after each import.
        m_importWindow = new ImportWindow(m_context, m_legend, m_history, m_afterImport, m_window);
        connect(m_importWindow, &ImportWindow::imported, this, [this] {
            if (m_afterImport)
                m_afterImport();
        });
        m_importWindow->show();
    }

    StatisticsWindow* m_window;
    AppContext& m_context;
    const Legend& m_legend;
    QPointer<QUndoStack> m_history;
    std::function<void()> m_afterImport;
    LinkLabel* m_link = nullptr;
    QPointer<ImportWindow> m_importWindow;
};

} // namespace

void addImportControls(StatisticsWindow* window, AppContext& context, const Legend& legend, QUndoStack* history,
                       std::function<void()> afterImport)
{
    new ImportControls(window, context, legend, history, std::move(afterImport));
}

} // namespace velmora
