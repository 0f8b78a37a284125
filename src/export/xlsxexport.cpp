// The Excel workbook: the records on a first sheet, each status cell filled with
// its legend colour, and the tally of each status per person on a second one.

#include "calendar/daykeys.h"
#include "export/attendanceexport.h"
#include "formats/partialfile.h"
#include "formats/workbook.h"

#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "store/database.h"

#include <QCoreApplication>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Progress is reported once every 1024 rows, so the cost of the callback's event processing is
// spread thin.
constexpr qint64 kProgressStep = 1024;
// Column widths grow with the texts up to this many characters.
constexpr double kMaxColumnWidth = 60;

// Days since 1899-12-30: the serial number of a date in a sheet.
double serialOfDate(QDate date)
{
    // Computed once. The difference in Julian days is the serial number, so 2012-05-07 gives
    // 41036.
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    return double(date.toJulianDay() - epoch);
}

} // namespace

// Fills the records sheet row by row from streamRecords while counting each person's statuses in
// memory. It then writes the tally sheet from those counts and closes the workbook. The partial
// file is published only when reading, writing and closing have all succeeded and no cancel came.
ExportOutcome writeXlsxExport(Database& database, const Legend& legend, const QStringList& names,
                              const ExportPeriod& period, const QString& path, const ExportProgress& progress)
{
    ExportOutcome outcome;
    // The workbook is written under a temporary name beside the target and renamed
    // over it when whole.
    PartialFile partial(path);
    QString reason;
    // Reserving the partial name comes before any workbook exists, so a failure here leaves
    // nothing to clean up.
    if (!partial.reserve(&reason)) {
        outcome.error = cannotWriteMessage(path, reason);
        return outcome;
    }
    const QByteArray partialPath = partial.encodedName();

    lxw_workbook_options options{};
    // In this mode cells have to be written in row order within each sheet, which the single pass
    // below does.
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    lxw_workbook* workbook = workbook_new_opt(partialPath.constData(), &options);
    if (!workbook) {
        outcome.error = cannotWriteMessage(path, QCoreApplication::translate("AttendanceExport", "无法创建工作簿"));
        return outcome;
    }
    const QByteArray recordsTitle = QCoreApplication::translate("AttendanceExport", "考勤记录").toUtf8();
    const QByteArray talliesTitle = QCoreApplication::translate("AttendanceExport", "统计").toUtf8();
    lxw_worksheet* records = workbook_add_worksheet(workbook, recordsTitle.constData());
    lxw_worksheet* tallies = workbook_add_worksheet(workbook, talliesTitle.constData());

    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    // Indexed by the status itself, so slot 0 stays null. Statuses 1 to kStatusCount each get a
    // solid fill in their legend colour.
    std::array<lxw_format*, Legend::kStatusCount + 1> statusFormats{};
    std::array<QByteArray, Legend::kStatusCount + 1> captions;
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        lxw_format* format = workbook_add_format(workbook);
        format_set_bg_color(format, workbookColour(legend.entry(status).colour));
        format_set_pattern(format, LXW_PATTERN_SOLID);
        statusFormats[size_t(status)] = format;
        captions[size_t(status)] = legend.captionOfStatus(status).toUtf8();
    }
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday and indexes this array directly;
    // slot 0 stays empty.
    std::array<QByteArray, 8> weekdays;
    for (int day = 1; day <= 7; ++day)
        weekdays[size_t(day)] = weekdayName(day).toUtf8();
    const HolidayCalendar holidays(database);

    // Each sheet opens with a title row naming the period; the headings follow.
    const QString periodText = exportPeriodText(period);
    const QByteArray recordsHeading =
        workbookCellText(QCoreApplication::translate("AttendanceExport", "考勤记录 %1").arg(periodText));
    const QByteArray talliesHeading =
        workbookCellText(QCoreApplication::translate("AttendanceExport", "统计 %1").arg(periodText));
    worksheet_write_string(records, 0, 0, recordsHeading.constData(), header);
    worksheet_write_string(tallies, 0, 0, talliesHeading.constData(), header);
    // Row 0 holds the title and row 1 the headings, so data starts at row 2.
    constexpr lxw_row_t headingRow = 1;

    const QStringList titles = exportColumnTitles();
    // One width per column 0 to 6. Each starts at its heading's width and grows with the widest
    // cell written below it.
    std::array<int, 7> widths{};
    for (int column = 0; column < int(titles.size()); ++column) {
        const QByteArray title = titles.at(column).toUtf8();
        worksheet_write_string(records, headingRow, lxw_col_t(column), title.constData(), header);
        widths[size_t(column)] = workbookUtf8Width(title);
    }
    // The date column needs room for a full date even when its heading is narrower.
    widths[1] = std::max(widths[1], 10); // "2012-05-07"
    worksheet_freeze_panes(records, headingRow + 1, 0);
    // Printed one page wide with the title and heading on every page; the tally on one page.
    worksheet_fit_to_pages(records, 1, 0);
    worksheet_repeat_rows(records, 0, headingRow);

    struct PersonTally {
        QByteArray name;
        // Indexed by status, like statusFormats; slot 0 is never counted.
        std::array<qint64, Legend::kStatusCount + 1> counts{};
    };
    QList<PersonTally> tallyRows;
    // One tally per requested name, in the same order, so record.person indexes it directly.
    for (const QString& name : names)
        tallyRows.append({name.toUtf8(), {}});

    bool cancelled = false;
    lxw_row_t row = headingRow + 1;
    const bool read = streamRecords(database, names, period, [&](const ExportRecord& record) {
        const QByteArray name = workbookCellUtf8(record.name);
        worksheet_write_string(records, row, 0, name.constData(), nullptr);
        widths[0] = std::max(widths[0], workbookUtf8Width(name));
        if (record.date.isValid()) {
            // A number with a date format stays sortable in the sheet, unlike text. A key that is
            // no date is written as its raw text instead.
            worksheet_write_number(records, row, 1, serialOfDate(record.date), dateFormat);
            worksheet_write_string(records, row, 2, weekdays[size_t(record.date.dayOfWeek())].constData(), nullptr);
            if (const QString holiday = holidays.columnText(record.date); !holiday.isEmpty()) {
                const QByteArray text = holiday.toUtf8();
                worksheet_write_string(records, row, 6, text.constData(), nullptr);
                widths[6] = std::max(widths[6], workbookUtf8Width(text));
            }
        } else {
            const QByteArray key = workbookCellUtf8(record.dayKey);
            worksheet_write_string(records, row, 1, key.constData(), nullptr);
        }
        // A status outside 1 to kStatusCount is written as a plain number, with no fill and no
        // caption, and is left out of the tally.
        const bool legendStatus = record.status >= 1 && record.status <= Legend::kStatusCount;
        worksheet_write_number(records, row, 3, record.status,
                               legendStatus ? statusFormats[size_t(record.status)] : nullptr);
        if (legendStatus) {
            worksheet_write_string(records, row, 4, captions[size_t(record.status)].constData(), nullptr);
            widths[4] = std::max(widths[4], workbookUtf8Width(captions[size_t(record.status)]));
            ++tallyRows[record.person].counts[size_t(record.status)];
        }
        if (!record.note.isEmpty()) {
            // A cell breaks its lines at LF alone, as Excel writes them.
            QByteArray note = workbookCellUtf8(record.note);
            // CRLF is replaced before a lone CR, so each CRLF becomes one LF rather than two.
            note.replace("\r\n", "\n").replace('\r', '\n');
            worksheet_write_string(records, row, 5, note.constData(), nullptr);
            widths[5] = std::max(widths[5], workbookUtf8Width(note));
        }
        ++row;
        ++outcome.rows;
        // The callback runs at rows 1024, 2048 and so on. A false answer stops the stream and
        // marks the export as cancelled.
        if (progress && outcome.rows % kProgressStep == 0 && !progress(outcome.rows)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    // Each width is the text width plus 2, capped at 60, so a note 30 wide gets a column 32 wide.
    for (int column = 0; column < int(widths.size()); ++column) {
        worksheet_set_column(records, lxw_col_t(column), lxw_col_t(column),
                             std::min(kMaxColumnWidth, widths[size_t(column)] + 2.0), nullptr);
    }

    // The tally: one row per person, one column per status, and the total.
    const QByteArray nameTitle = QCoreApplication::translate("AttendanceExport", "姓名").toUtf8();
    worksheet_write_string(tallies, headingRow, 0, nameTitle.constData(), header);
    int nameWidth = workbookUtf8Width(nameTitle);
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        worksheet_write_string(tallies, headingRow, lxw_col_t(status), captions[size_t(status)].constData(),
                               statusFormats[size_t(status)]);
        // Status columns are at least 8 wide, so the counts fit even under short captions.
        worksheet_set_column(tallies, lxw_col_t(status), lxw_col_t(status),
                             std::max(8, workbookUtf8Width(captions[size_t(status)]) + 2), nullptr);
    }
    const QByteArray totalTitle = QCoreApplication::translate("AttendanceExport", "合计").toUtf8();
    // The total sits just after the last status column.
    worksheet_write_string(tallies, headingRow, Legend::kStatusCount + 1, totalTitle.constData(), header);
    // Keeps the heading row and the name column in view while scrolling.
    worksheet_freeze_panes(tallies, headingRow + 1, 1);
    worksheet_fit_to_pages(tallies, 1, 1);
    lxw_row_t tallyRow = headingRow + 1;
    for (const PersonTally& tally : tallyRows) {
        worksheet_write_string(tallies, tallyRow, 0, tally.name.constData(), nullptr);
        nameWidth = std::max(nameWidth, workbookUtf8Width(tally.name));
        qint64 total = 0;
        for (int status = 1; status <= Legend::kStatusCount; ++status) {
            worksheet_write_number(tallies, tallyRow, lxw_col_t(status), double(tally.counts[size_t(status)]), nullptr);
            total += tally.counts[size_t(status)];
        }
        worksheet_write_number(tallies, tallyRow, Legend::kStatusCount + 1, double(total), nullptr);
        ++tallyRow;
    }
    worksheet_set_column(tallies, 0, 0, std::min(kMaxColumnWidth, nameWidth + 2.0), nullptr);

    // The workbook is closed on every path, including after a cancel or a read failure, so its
    // memory and temporary data are released before any outcome is decided.
    const lxw_error closed = workbook_close(workbook);
    // Cancel is checked before the read result, so a stream that the callback stopped is reported
    // as a cancel.
    if (cancelled) {
        outcome.status = ExportOutcome::Cancelled;
        return outcome;
    }
    if (!read) {
        outcome.error =
            QCoreApplication::translate("AttendanceExport", "无法读取考勤记录:%1").arg(database.lastErrorText());
        return outcome;
    }
    if (closed != LXW_NO_ERROR) {
        outcome.error = cannotWriteMessage(path, QString::fromUtf8(lxw_strerror(closed)));
        return outcome;
    }
    // Only here does the workbook take the target's name; every earlier return leaves the target
    // file as it was.
    if (!partial.publish(&reason)) {
        outcome.error = cannotWriteMessage(path, reason);
        return outcome;
    }
    // A final report with the full count, since the loop reports only at multiples of 1024. Its
    // answer is ignored because the file is already in place.
    if (progress)
        progress(outcome.rows);
    outcome.status = ExportOutcome::Written;
    return outcome;
}

} // namespace velmora
