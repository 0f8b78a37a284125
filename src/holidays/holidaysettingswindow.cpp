/*
 * Lets the user list, add, change and remove their own holiday days, import them from an iCalendar
 * file, and take back a whole import. Each action writes through HolidayStore or the import store
 * and emits holidaysChanged after a stored change. It then reloads, refilling m_entries and the
 * table from the database, so table rows and m_entries match index for index. The form below the
 * list edits one entry; selecting a row copies that entry into the form.
 */
#include "holidays/holidaysettingswindow.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "holidays/holidaystore.h"
#include "holidays/icsimport.h"
#include "store/holidayimportstore.h"
#include "widgets/heldkeys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The order of the kind box. None is offered so that a user's day can make a bundled holiday or
// workday ordinary.
constexpr HolidayKind kKindOrder[] = {HolidayKind::Holiday, HolidayKind::Workday, HolidayKind::None};
// The longest name the name editor accepts, in characters.
constexpr int kNameLength = 20;

QPushButton* button(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(objectName);
    // Not auto-default, so none of the buttons becomes the dialog's default button for Enter when
    // it takes focus.
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

QString HolidaySettingsWindow::kindCaption(HolidayKind kind)
{
    // None gets its own caption because holidayKindText gives an empty text for it.
    return kind == HolidayKind::None ? QCoreApplication::translate("velmora::HolidaySettingsWindow", "普通日")
                                     : holidayKindText(kind);
}

HolidaySettingsWindow::HolidaySettingsWindow(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"HolidaySettingsWindow"_s);
    setWindowTitle(tr("节假日设置"));
    // The window deletes itself when closed, so its pointer must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    ignoreHeldDialogKeys(this);

    auto* note = new QLabel(tr("内置 2004–2026 年国务院公布的放假和调休安排。尚未公布的年份或本地习惯,可在这里添加;"
                               "这里的设置优先于内置安排。"),
                            this);
    note->setObjectName(u"holidayNote"_s);
    note->setWordWrap(true);

    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName(u"holidayList"_s);
    m_list->setHorizontalHeaderLabels({tr("日期"), tr("类型"), tr("名称")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 96);
    m_list->setColumnWidth(1, 84);

    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setObjectName(u"holidayDate"_s);
    m_dateEdit->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDateRange(QDate(1900, 1, 1), QDate(2999, 12, 31));
    m_dateEdit->setDate(m_context.clock.today());
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(u"holidayKind"_s);
    for (HolidayKind kind : kKindOrder)
        m_kindBox->addItem(kindCaption(kind), int(kind));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(u"holidayName"_s);
    m_nameEdit->setMaxLength(kNameLength);
    m_nameEdit->setPlaceholderText(tr("如 国庆节"));

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(tr("日期"), this), 0, 0);
    form->addWidget(m_dateEdit, 0, 1);
    form->addWidget(new QLabel(tr("类型"), this), 0, 2);
    form->addWidget(m_kindBox, 0, 3);
    form->addWidget(new QLabel(tr("名称"), this), 1, 0);
    form->addWidget(m_nameEdit, 1, 1, 1, 3);

    QPushButton* addButton = button(this, u"addButton"_s, tr("添加(&A)"));
    QPushButton* changeButton = button(this, u"changeButton"_s, tr("修改(&M)"));
    QPushButton* removeButton = button(this, u"removeButton"_s, tr("删除(&D)"));
    QPushButton* importButton = button(this, u"importButton"_s, tr("导入日历(&I)…"));
    QPushButton* closeButton = button(this, u"closeButton"_s, tr("关闭(&C)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {addButton, changeButton, removeButton, importButton})
        buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    // The imports whose days are still in the list, to take back one at a time.
    m_importBox = new QComboBox(this);
    m_importBox->setObjectName(u"importList"_s);
    QPushButton* removeImportButton = button(this, u"removeImportButton"_s, tr("删除这次导入的日期(&R)"));
    m_importRow = new QWidget(this);
    auto* importRow = new QHBoxLayout(m_importRow);
    importRow->setContentsMargins(0, 0, 0, 0);
    importRow->addWidget(new QLabel(tr("导入记录"), m_importRow));
    importRow->addWidget(m_importBox, 1);
    importRow->addWidget(removeImportButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_list, 1);
    layout->addLayout(form);
    layout->addWidget(m_importRow);
    layout->addLayout(buttons);
    resize(460, 400);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, &HolidaySettingsWindow::showSelected);
    connect(addButton, &QPushButton::clicked, this, &HolidaySettingsWindow::addEntry);
    connect(changeButton, &QPushButton::clicked, this, &HolidaySettingsWindow::changeEntry);
    connect(removeButton, &QPushButton::clicked, this, &HolidaySettingsWindow::removeEntry);
    connect(importButton, &QPushButton::clicked, this, &HolidaySettingsWindow::importFile);
    connect(removeImportButton, &QPushButton::clicked, this, &HolidaySettingsWindow::removeImport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // Fills the list and the import box before the window first shows; the date editor keeps
    // today's date.
    reload();
}

int HolidaySettingsWindow::rowOfDate(const QDate& date) const
{
    // Searches m_entries, which reload keeps in the table's row order, so the index found is also
    // the table row.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].date == date)
            return row;
    }
    return -1;
}

void HolidaySettingsWindow::reload(const QDate& selectDate)
{
    m_entries = HolidayStore(m_context.database).entries();
    // Selection signals are blocked while rows are replaced and reselected, so showSelected does
    // not overwrite the form. After an add or change, the form already holds the saved entry.
    const QSignalBlocker blocker(m_list);
    m_list->clearSelection();
    // Setting the count drops surplus rows; setItem then replaces every cell.
    m_list->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const HolidayEntry& entry = m_entries[row];
        // Set as plain text items: a name is shown as typed, never as markup.
        m_list->setItem(row, 0, new QTableWidgetItem(entry.date.toString(u"yyyy-MM-dd"_s)));
        m_list->setItem(row, 1, new QTableWidgetItem(kindCaption(entry.kind)));
        m_list->setItem(row, 2, new QTableWidgetItem(entry.name));
    }
    // With the default invalid date nothing is found, so no row is selected.
    if (const int row = rowOfDate(selectDate); row >= 0) {
        m_list->selectRow(row);
        m_list->scrollToItem(m_list->item(row, 0));
    }
    m_importBox->clear();
    for (const HolidayImport& each : HolidayImportStore(m_context.database).imports())
        m_importBox->addItem(tr("%1(%2 导入,%3 天)")
                                 .arg(each.source, each.importedAt.toString(u"yyyy-MM-dd HH:mm"_s))
                                 .arg(each.dayCount),
                             each.id);
    // The import row shows only while at least one import remains.
    m_importRow->setVisible(m_importBox->count() > 0);
}

QDate HolidaySettingsWindow::selectedDate() const
{
    const QList<QTableWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return {};
    const int row = items.constFirst()->row();
    // The range check keeps a stale selection from indexing past m_entries; no selection gives an
    // invalid date.
    return row >= 0 && row < m_entries.size() ? m_entries[row].date : QDate();
}

void HolidaySettingsWindow::showSelected()
{
    const int row = rowOfDate(selectedDate());
    // Nothing is copied when the selection is empty.
    if (row < 0)
        return;
    const HolidayEntry& entry = m_entries[row];
    m_dateEdit->setDate(entry.date);
    // findData matches the int stored on each item, so the box shows the entry's kind.
    m_kindBox->setCurrentIndex(m_kindBox->findData(int(entry.kind)));
    m_nameEdit->setText(entry.name);
}

HolidayEntry HolidaySettingsWindow::formEntry() const
{
    // The name is trimmed; the kind comes back from the item data as an int.
    return {m_dateEdit->date(), HolidayKind(m_kindBox->currentData().toInt()), m_nameEdit->text().trimmed()};
}

bool HolidaySettingsWindow::confirmReplace(const QDate& date, const QDate& except)
{
    // Asks only when the date already has an entry other than `except`. Adding passes no date, so
    // any listed date asks. Changing 2024-10-01 into 2024-10-02 asks only if 10-02 is listed, and
    // keeping 10-01 never asks.
    if (date == except || rowOfDate(date) < 0)
        return true;
    return m_context.dialogs.ask(tr("%1 已有设置,是否替换?").arg(date.toString(u"yyyy-MM-dd"_s)), tr("询问"));
}

void HolidaySettingsWindow::addEntry()
{
    const HolidayEntry entry = formEntry();
    if (!confirmReplace(entry.date, {}))
        return;
    // holidaysChanged is emitted only when the store reports success. reload runs either way and
    // selects the entry's date when it is listed.
    if (HolidayStore(m_context.database).put(entry))
        emit holidaysChanged();
    reload(entry.date);
}

void HolidaySettingsWindow::changeEntry()
{
    const QDate oldDate = selectedDate();
    // A change needs a selected row, since the old date names the entry being replaced.
    if (!oldDate.isValid()) {
        m_context.dialogs.inform(tr("请先在列表中选择要修改的日期。"), tr("提示"));
        return;
    }
    const HolidayEntry entry = formEntry();
    if (!confirmReplace(entry.date, oldDate))
        return;
    // The old date is passed so the entry can move to a new date in one store call.
    if (HolidayStore(m_context.database).change(oldDate, entry))
        emit holidaysChanged();
    reload(entry.date);
}

void HolidaySettingsWindow::removeEntry()
{
    const QDate date = selectedDate();
    if (!date.isValid()) {
        m_context.dialogs.inform(tr("请先在列表中选择要删除的日期。"), tr("提示"));
        return;
    }
    if (!m_context.dialogs.ask(
            tr("是否删除 %1 的设置?删除后这一天按内置安排显示。").arg(date.toString(u"yyyy-MM-dd"_s)), tr("询问")))
        return;
    // After removal the date falls back to the bundled schedule; reload selects nothing.
    if (HolidayStore(m_context.database).remove(date))
        emit holidaysChanged();
    reload();
}

void HolidaySettingsWindow::importFile()
{
    const std::optional<QString> path =
        m_context.dialogs.openFileName(tr("导入节假日日历"), QString(), tr("iCalendar 日历 (*.ics);;所有文件 (*)"));
    if (!path)
        return;
    // Read on another thread: a large or odd file must not freeze the window,
    // and reading writes nothing, so it may be cancelled.
    IcsReadResult read;
    // The lambda fills `read` by reference and hands the cancel flag and progress callback to
    // readHolidayIcsFile.
    const bool finished = m_context.dialogs.whileBusyCancellable(
        tr("正在读取日历文件…"), tr("导入节假日日历"),
        [&](const std::atomic_bool& cancel, const std::function<void(int)>& progress) {
            read = readHolidayIcsFile(*path, {&cancel, progress});
        });
    // Either way of cancelling stops before anything is stored.
    if (!finished || read.cancelled)
        return;
    if (!read.ok) {
        m_context.dialogs.warn(read.error, tr("导入失败"));
        return;
    }
    ImportChoice choice = ImportChoice::Replace;
    // These are the read days whose dates the user has already set. The user is asked which side
    // wins only when there are some.
    const QList<HolidayEntry> over = entriesOverUsersDays(m_context.database, read.entries);
    if (!over.isEmpty()) {
        const bool replace = m_context.dialogs.ask(
            tr("日历中有 %1 天(如 %2)您已经设置过。\n\n选“是”用日历的设置替换它们,选“否”保留您的设置、只导入其他日期。")
                .arg(over.size())
                .arg(over.constFirst().date.toString(u"yyyy-MM-dd"_s)),
            tr("询问"));
        choice = replace ? ImportChoice::Replace : ImportChoice::KeepUsersDays;
    }
    // The import is recorded under the file name alone and the clock's current time; a negative
    // count means nothing was stored.
    const int count = storeImportedHolidays(m_context.database, read.entries, QFileInfo(*path).fileName(),
                                            m_context.clock.now(), choice);
    if (count < 0) {
        m_context.dialogs.warn(tr("日期无法保存到数据库,没有导入任何日期。"), tr("导入失败"));
        return;
    }
    emit holidaysChanged();
    reload();
    QString text = tr("已导入 %1 天的节假日设置。").arg(count);
    if (choice == ImportChoice::KeepUsersDays)
        text += u'\n' + tr("保留了您已设置的 %1 天。").arg(read.entries.size() - count);
    if (!read.skipped.isEmpty())
        text += u'\n' + skippedEventsText(read.skipped) + tr("。");
    m_context.dialogs.inform(text, tr("导入完成"));
}

void HolidaySettingsWindow::removeImport()
{
    // An empty import box has no current index.
    if (m_importBox->currentIndex() < 0)
        return;
    if (!m_context.dialogs.ask(
            tr("是否删除这次导入的全部日期?\n%1\n删除后这些天按内置安排显示。").arg(m_importBox->currentText()),
            tr("询问")))
        return;
    // The import's id is read back from the item data. holidaysChanged is emitted only when at
    // least one day was removed, and reload hides the import row once none remain.
    if (HolidayImportStore(m_context.database).removeImport(m_importBox->currentData().toLongLong()) > 0)
        emit holidaysChanged();
    reload();
}

} // namespace velmora
