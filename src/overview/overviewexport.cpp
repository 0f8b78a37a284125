/*
 * Writes the month overview table, as the OverviewModel presents it (filtered rows, day columns,
 * tally columns), to a CSV, XLSX or PDF file. exportOverview first lets refusedOutput reject the
 * path, then picks the writer by format. The CSV and XLSX writers walk the model row by row, take
 * headings from overviewHeading and cells from overviewCellText, and call the progress callback
 * after each row so the caller can stop the export. Each writer builds the file under another name
 * and puts it in place only when it is whole, so a failed or cancelled export leaves an existing
 * target as it was. Failures come back as an ExportOutcome whose error text is made by
 * cannotWriteMessage.
 */
#include "overview/overviewexport.h"

#include "calendar/monthlist.h"
#include "formats/csvfields.h"
#include "formats/partialfile.h"
#include "formats/workbook.h"
#include "legend/legend.h"
#include "overview/overviewmodel.h"
#include "overview/overviewprint.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The PDF document's title, with the month padded to two digits: year 2012, month 5 gives "全员月表 -
// 2012年05月".
QString sheetTitle(const OverviewModel& model)
{
    const MonthOverview& month = model.overview();
    return QCoreApplication::translate("AttendanceExport", "全员月表 - %1年%2月")
        .arg(month.year)
        .arg(month.month, 2, 10, QChar(u'0'));
}

// Tally columns always hold counts, and in a row whose totalStatusAt is positive every column
// after the name holds one; everything else is written as text.
bool isNumberCell(const OverviewModel& model, int row, int column)
{
    return column >= model.firstTallyColumn() || (model.totalStatusAt(row) > 0 && column > 0);
}

// Keeps the count of rows written before the stop; the error text stays empty.
ExportOutcome cancelledOutcome(qint64 rows)
{
    ExportOutcome outcome;
    outcome.status = ExportOutcome::Cancelled;
    outcome.rows = rows;
    return outcome;
}

// The whole file is built in memory and written in one call at the end, so cancelling inside the
// loop has nothing on disk to undo except the save file.
ExportOutcome writeOverviewCsv(const OverviewModel& model, const Legend& legend, const QString& path,
                               const QString& title, const ExportProgress& progress)
{
    ExportOutcome outcome;
    // Written beside the target and renamed over it when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    // The byte order mark lets spreadsheets read the file as UTF-8.
    std::string text("\xEF\xBB\xBF");
    // The first row names the month (and so lets the file be imported back).
    appendCsvField(text, title.toUtf8());
    text.append("\r\n");
    const int columns = model.columnCount();
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            text.push_back(',');
        appendCsvField(text, overviewHeading(model, column).toUtf8());
    }
    text.append("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text.push_back(',');
            appendCsvField(text, overviewCellText(model, legend, row, column).toUtf8());
        }
        text.append("\r\n");
        ++outcome.rows;
        // A progress callback that returns false stops the export; cancelWriting drops the save
        // file and leaves the target untouched.
        if (progress && !progress(outcome.rows)) {
            file.cancelWriting();
            return cancelledOutcome(outcome.rows);
        }
    }
    // A short write and a failed commit are reported the same way; either leaves the target
    // unchanged.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        file.cancelWriting();
        return outcome;
    }
    outcome.status = ExportOutcome::Written;
    return outcome;
}

// The formats of a workbook by fill colour, made once each.
class WorkbookFormats {
public:
    explicit WorkbookFormats(lxw_workbook* workbook) : m_workbook(workbook) {}

    // A cell's format: its fill (none for white or no colour), centred unless
    // it is a name; a heading is bold and breaks its lines.
    lxw_format* of(const QVariant& background, bool centred, bool heading)
    {
        // An invalid or missing background and pure white both mean no fill, so white cells share
        // the unfilled formats.
        const QColor colour = background.isValid() ? background.value<QColor>() : QColor();
        const bool filled = colour.isValid() && colour.rgb() != QColor(Qt::white).rgb();
        if (!filled && !centred && !heading)
            return nullptr;
        // Bits 0 to 23 hold the RGB fill, bit 24 marks no fill so that it cannot collide with
        // black (0x000000), bit 25 is centred and bit 26 is heading. A red, centred body cell
        // gives 0xFF0000 | 1 << 25 = 0x2FF0000.
        const quint64 key = (filled ? quint64(colour.rgb() & 0xFFFFFF) : quint64(0x1000000)) |
                            (quint64(centred) << 25) | (quint64(heading) << 26);
        if (const auto found = m_formats.find(key); found != m_formats.end())
            return found->second;
        // The format belongs to the workbook; the map only caches the pointer, so a
        // WorkbookFormats must not outlive the workbook it was given.
        lxw_format* format = workbook_add_format(m_workbook);
        if (filled) {
            format_set_bg_color(format, lxw_color_t(workbookColour(colour)));
            format_set_pattern(format, LXW_PATTERN_SOLID);
        }
        if (centred)
            format_set_align(format, LXW_ALIGN_CENTER);
        if (heading) {
            format_set_bold(format);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::map<quint64, lxw_format*> m_formats;
};

ExportOutcome writeOverviewXlsx(const OverviewModel& model, const Legend& legend, const QString& path,
                                const QString& title, const ExportProgress& progress)
{
    ExportOutcome outcome;
    // Written under a temporary name beside the target and renamed over it when whole.
    PartialFile partial(path);
    QString reason;
    if (!partial.reserve(&reason)) {
        outcome.error = cannotWriteMessage(path, reason);
        return outcome;
    }
    // libxlsxwriter takes a C path, so the partial file's name is passed in its encoded form.
    const QByteArray partialPath = partial.encodedName();
    // The whole table fits in memory (names × 40 cells); the notes go in comments,
    // which the streaming mode cannot write.
    lxw_workbook* workbook = workbook_new(partialPath.constData());
    if (!workbook) {
        outcome.error = cannotWriteMessage(path, QCoreApplication::translate("AttendanceExport", "无法创建工作簿"));
        return outcome;
    }
    const QByteArray sheetName = QCoreApplication::translate("AttendanceExport", "全员月表").toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    WorkbookFormats formats(workbook);

    // The title row names the month; the heading row follows it.
    lxw_format* titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    const QByteArray titleText = workbookCellText(title);
    worksheet_write_string(sheet, 0, 0, titleText.constData(), titleFormat);
    constexpr lxw_row_t headingRow = 1;

    const int columns = model.columnCount();
    // Widths are counted in characters: every column starts at 4, grows to its longest text, and
    // is capped at 40 after 2 characters of padding when applied below.
    std::vector<int> widths(size_t(columns), 4);
    for (int column = 0; column < columns; ++column) {
        // The heading as the window shows it: the day, then its weekday below.
        const QString heading = column == 0 || column >= model.firstTallyColumn()
                                    ? overviewHeading(model, column)
                                    : model.headerData(column, Qt::Horizontal).toString();
        const QByteArray text = workbookCellText(heading);
        worksheet_write_string(
            sheet, headingRow, lxw_col_t(column), text.constData(),
            formats.of(model.headerData(column, Qt::Horizontal, Qt::BackgroundRole), column > 0, true));
        if (column == 0 || column >= model.firstTallyColumn())
            widths[size_t(column)] = std::max(widths[size_t(column)], workbookTextWidth(heading));
    }
    // A height of 30 leaves room for the two-line day headings, which the heading format wraps.
    worksheet_set_row(sheet, headingRow, 30, nullptr);

    bool cancelled = false;
    // The loop ends after the row whose progress call asked to stop; the workbook is still closed
    // below, but it is not published.
    for (int row = 0; row < model.rowCount() && !cancelled; ++row) {
        const auto sheetRow = lxw_row_t(headingRow + 1 + lxw_row_t(row));
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model.index(row, column);
            lxw_format* format = formats.of(model.data(index, Qt::BackgroundRole), column > 0, false);
            const QString text = overviewCellText(model, legend, row, column);
            // A number cell is written from its text, for example "3" as 3.0; an empty one becomes
            // a blank cell only when it has a fill or alignment to show.
            if (isNumberCell(model, row, column)) {
                if (!text.isEmpty())
                    worksheet_write_number(sheet, sheetRow, lxw_col_t(column), text.toDouble(), format);
                else if (format)
                    worksheet_write_blank(sheet, sheetRow, lxw_col_t(column), format);
                continue;
            }
            if (text.isEmpty()) {
                if (format)
                    worksheet_write_blank(sheet, sheetRow, lxw_col_t(column), format);
            } else {
                // Always a text cell: a name like "=cmd|..." is never a formula here.
                const QByteArray utf8 = workbookCellText(text);
                worksheet_write_string(sheet, sheetRow, lxw_col_t(column), utf8.constData(), format);
                widths[size_t(column)] = std::max(widths[size_t(column)], workbookTextWidth(text));
            }
            // The note becomes a cell comment, taken from the text the model shows as the cell's
            // tooltip.
            if (model.data(index, OverviewModel::HasNoteRole).toBool()) {
                const QByteArray note = workbookCellText(model.data(index, Qt::ToolTipRole).toString());
                worksheet_write_comment(sheet, sheetRow, lxw_col_t(column), note.constData());
            }
        }
        ++outcome.rows;
        if (progress && !progress(outcome.rows))
            cancelled = true;
    }
    for (int column = 0; column < columns; ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::min(40.0, widths[size_t(column)] + 2.0),
                             nullptr);
    // The title row, the heading row and the name column stay in view while scrolling.
    worksheet_freeze_panes(sheet, headingRow + 1, 1);
    // On paper as on screen: landscape, one page wide, the title, the heading
    // row and the names on every page.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, headingRow);
    worksheet_repeat_columns(sheet, 0, 0);

    // The workbook is closed before the cancel check so that the sheet is finished either way; a
    // cancelled export returns without publishing it.
    const lxw_error closed = workbook_close(workbook);
    if (cancelled)
        return cancelledOutcome(outcome.rows);
    if (closed != LXW_NO_ERROR) {
        outcome.error = cannotWriteMessage(path, QString::fromUtf8(lxw_strerror(closed)));
        return outcome;
    }
    if (!partial.publish(&reason)) {
        outcome.error = cannotWriteMessage(path, reason);
        return outcome;
    }
    outcome.status = ExportOutcome::Written;
    return outcome;
}

// The progress callback is asked once with 0 before any drawing, since printOverview draws every
// page in one call; it is called again with the full row count after the file is committed, and
// that answer is ignored.
ExportOutcome writeOverviewPdf(const OverviewModel& model, const QString& path, const QString& title,
                               const ExportProgress& progress)
{
    ExportOutcome outcome;
    // The pages are drawn in one go: the only moment to cancel is before.
    if (progress && !progress(0))
        return cancelledOutcome(0);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    int pages = 0;
    {
        // Scoped so the PDF writer is destroyed before the save file is cancelled or committed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(sheetTitle(model));
        writer.setCreator(u"Velmora"_s);
        pages = printOverview(writer, model, title);
    }
    // No pages drawn is taken as a drawing failure, and the save file is dropped.
    if (pages == 0) {
        file.cancelWriting();
        outcome.error = cannotWriteMessage(path, QCoreApplication::translate("AttendanceExport", "无法绘制页面"));
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    outcome.rows = model.rowCount();
    if (progress)
        progress(outcome.rows);
    outcome.status = ExportOutcome::Written;
    return outcome;
}

} // namespace

// A name filter in force takes precedence over the list of people, and only one of the two is
// named. For example, a filter "王" with a file exported on 2024-03-05 appends "  姓名含“王”" and then
// "  导出于 2024-03-05" to the month label.
QString overviewTitle(const OverviewModel& model, QDate madeOn, OverviewOutput output, const QStringList& people)
{
    const MonthOverview& month = model.overview();
    QString title = QCoreApplication::translate("velmora::OverviewWindow", "全员月表 %1")
                        .arg(monthLabel(month.year, month.month));
    if (!model.nameFilter().isEmpty())
        title += QCoreApplication::translate("velmora::OverviewWindow", "  姓名含“%1”").arg(model.nameFilter());
    else if (!people.isEmpty())
        title += QCoreApplication::translate("velmora::OverviewWindow", "  姓名:%1")
                     .arg(people.join(QCoreApplication::translate("velmora::OverviewWindow", "、")));
    const QString day = madeOn.toString(u"yyyy-MM-dd"_s);
    title += output == OverviewOutput::Printed
                 ? QCoreApplication::translate("velmora::OverviewWindow", "  打印于 %1").arg(day)
                 : QCoreApplication::translate("velmora::OverviewWindow", "  导出于 %1").arg(day);
    return title;
}

// Turns the model's two-line heading into one line by replacing each line break with a space, for
// CSV and the wide columns of the workbook.
QString overviewHeading(const OverviewModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal).toString().replace(u'\n', u' ');
}

// Day cells show the legend's caption for the stored status, and status 0 gives an empty cell. A
// row that maps to no person, or a column that is not a day, falls back to the model's display
// text.
QString overviewCellText(const OverviewModel& model, const Legend& legend, int row, int column)
{
    const int person = model.overviewRowAt(row);
    if (const int day = model.dayAt(column); person >= 0 && day > 0) {
        const int status = model.overview().rows[size_t(person)].days[size_t(day - 1)].status;
        return status > 0 ? legend.captionOfStatus(status) : QString();
    }
    return model.data(model.index(row, column)).toString();
}

// The path is checked before any file is opened. A format value outside the three cases falls
// through to a default ExportOutcome.
ExportOutcome exportOverview(const OverviewModel& model, const Legend& legend, ExportFormat format, const QString& path,
                             const QString& title, const ExportProgress& progress)
{
    if (std::optional<ExportOutcome> refused = refusedOutput(path))
        return *refused;
    switch (format) {
    case ExportFormat::Csv:
        return writeOverviewCsv(model, legend, path, title, progress);
    case ExportFormat::Xlsx:
        return writeOverviewXlsx(model, legend, path, title, progress);
    case ExportFormat::Pdf:
        return writeOverviewPdf(model, path, title, progress);
    }
    return {};
}

} // namespace velmora
