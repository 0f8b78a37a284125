/*
 * Writes one pay statement to a file as CSV, as an xlsx workbook or as a PDF page, choosing the
 * writer by format once refusedOutput has let the path through. Each writer builds its output away
 * from the target name: the CSV goes through writeFileWhole, the PDF through a QSaveFile that is
 * committed only after the page printed, and the workbook under a PartialFile name that is
 * published only once libxlsxwriter has closed it. Every path ends in an ExportOutcome, either
 * written() or failed(), which carries the text from cannotWriteMessage.
 */
#include "pay/payexport.h"

#include "base/atomicfile.h"
#include "formats/partialfile.h"
#include "formats/workbook.h"
#include "pay/money.h"
#include "report/reportprint.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// A count in hundredths (fen, hundredths of a day) as the double nearest its
// two-decimal text: worked out from the integer, never in floating point.
double hundredthsValue(qint64 hundredths)
{
    return pay::formatHundredths(hundredths).toDouble();
}

ExportOutcome failed(const QString& path, const QString& reason)
{
    ExportOutcome outcome;
    outcome.error = cannotWriteMessage(path, reason);
    return outcome;
}

ExportOutcome written()
{
    ExportOutcome outcome;
    outcome.status = ExportOutcome::Written;
    // A successful write reports one row, however many lines the statement has.
    outcome.rows = 1;
    return outcome;
}

ExportOutcome writeCsv(const pay::PayStatement& statement, const QString& path)
{
    // With a byte order mark, so that Excel opens the Chinese texts right.
    QString error;
    // The UTF-8 text follows the three-byte mark directly, and the reason given by writeFileWhole
    // becomes part of the message.
    if (!writeFileWhole(path, "\xEF\xBB\xBF" + pay::statementCsv(statement).toUtf8(), &error))
        return failed(path, error);
    return written();
}

ExportOutcome writePdf(const pay::PayStatement& statement, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(path, file.errorString());
    QString error;
    bool printed = false;
    {
        // The writer lives in its own block, so it is destroyed before the file is cancelled or
        // committed.
        QPdfWriter writer(&file);
        writer.setTitle(statement.name + QCoreApplication::translate("PayExport", " - 工资单"));
        writer.setCreator(u"Velmora"_s);
        // The page has no pictures: no folder is needed beside it.
        printed = printReportPage(pay::statementHtml(statement), QString(), writer, &error);
    }
    if (!printed) {
        // After cancelWriting, the QSaveFile discards what was written and leaves the target as it
        // was.
        file.cancelWriting();
        return failed(path, error);
    }
    if (!file.commit())
        return failed(path, file.errorString());
    return written();
}

// One sheet: the heading items, then a table of the lines and the total.
void fillSheet(lxw_workbook* workbook, lxw_worksheet* sheet, const pay::PayStatement& statement)
{
    // Formats are created on the workbook and shared by every cell: money cells show two decimals,
    // so 5000 fen appears as 50.00.
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "0.00");
    lxw_format* boldMoney = workbook_add_format(workbook);
    format_set_num_format(boldMoney, "0.00");
    format_set_bold(boldMoney);
    lxw_format* days = nullptr; // day counts as the general format shows them: 21.75, -1, 1.5

    auto text = [sheet](lxw_row_t row, lxw_col_t column, const QString& value, lxw_format* format = nullptr) {
        // The bytes are held in a local array so they stay alive until worksheet_write_string has
        // copied them.
        const QByteArray utf8 = workbookCellText(value);
        worksheet_write_string(sheet, row, column, utf8.constData(), format);
    };
    auto number = [sheet](lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        worksheet_write_number(sheet, row, column, value, format);
    };

    lxw_row_t row = 0;
    text(row, 0, QCoreApplication::translate("PayExport", "工资单"), bold);
    ++row;
    text(row, 0, QCoreApplication::translate("PayExport", "姓名"));
    text(row, 1, statement.name);
    ++row;
    text(row, 0, QCoreApplication::translate("PayExport", "月份"));
    text(row, 1, pay::monthText(statement.month));
    ++row;
    // Without amounts, the one line of noWageMessage takes the place of the wage, pay days and
    // daily pay, and later the amount column and the total are left out as well.
    if (statement.hasAmounts()) {
        text(row, 0, QCoreApplication::translate("PayExport", "工资标准(元/月)"));
        number(row, 1, yuanCellValue(statement.wage.fen), money);
        // The third column names the month from which this wage applies.
        text(row, 2, QCoreApplication::translate("PayExport", "%1 起").arg(pay::monthText(statement.wage.fromMonth)));
        ++row;
        text(row, 0, QCoreApplication::translate("PayExport", "计薪天数"));
        number(row, 1, hundredthsValue(statement.payDays), days);
        ++row;
        text(row, 0, QCoreApplication::translate("PayExport", "日工资(元)"));
        number(row, 1, yuanCellValue(statement.dailyPayFen), money);
        ++row;
    } else {
        text(row, 0, pay::noWageMessage(statement));
        ++row;
    }
    // Rest-day rows appear only when the statement carries rest days, and a negative number left
    // is written as 0.
    if (statement.restDays) {
        text(row, 0, QCoreApplication::translate("PayExport", "月休(天)"));
        number(row, 1, statement.restDays->rule.allowedDays);
        ++row;
        text(row, 0, QCoreApplication::translate("PayExport", "已休(天)"));
        number(row, 1, statement.restDays->taken);
        ++row;
        text(row, 0, QCoreApplication::translate("PayExport", "剩余月休(天)"));
        number(row, 1, std::max(0, statement.restDays->left()));
        ++row;
    }
    // One empty row separates the heading items from the table.
    ++row;

    const QStringList titles = {QCoreApplication::translate("PayExport", "项目"),
                                QCoreApplication::translate("PayExport", "状态"),
                                QCoreApplication::translate("PayExport", "天数"),
                                QCoreApplication::translate("PayExport", "每天折算(天)"),
                                QCoreApplication::translate("PayExport", "每次金额(元)"),
                                QCoreApplication::translate("PayExport", "金额(元)")};
    for (int column = 0; column < int(titles.size()); ++column)
        text(row, lxw_col_t(column), titles.at(column), bold);
    ++row;
    // Each kind fills different columns: status lines show the status number, count, day effect
    // and fixed amount; rest lines show the day effect but no fixed amount; unrecorded lines show
    // a rule description in place of the effect; uncounted lines show the stored status text.
    for (const pay::PayLine& line : statement.lines) {
        switch (line.kind) {
        case pay::PayLine::Kind::Wage:
            text(row, 0, line.caption);
            break;
        case pay::PayLine::Kind::Status:
            text(row, 0, line.caption);
            number(row, 1, line.status);
            number(row, 2, line.count);
            number(row, 3, hundredthsValue(line.rule.dayHundredths), days);
            number(row, 4, yuanCellValue(line.rule.fixedFen), money);
            break;
        case pay::PayLine::Kind::RestUnused:
        case pay::PayLine::Kind::RestExcess:
            text(row, 0, pay::payLineCaption(line));
            number(row, 1, line.status);
            number(row, 2, line.count);
            number(row, 3, hundredthsValue(line.rule.dayHundredths), days);
            break;
        case pay::PayLine::Kind::Unrecorded:
            text(row, 0, pay::payLineCaption(line));
            number(row, 2, line.count);
            text(row, 3, pay::ruleDescription(line));
            break;
        case pay::PayLine::Kind::Uncounted:
            text(row, 0, line.caption);
            text(row, 1, line.statusText); // as stored: a text, never a formula
            number(row, 2, line.count);
            break;
        }
        // The amount column is written for every kind of line, but only when the statement has
        // amounts.
        if (statement.hasAmounts())
            number(row, 5, yuanCellValue(line.amountFen), money);
        ++row;
    }
    if (statement.hasAmounts()) {
        text(row, 0, QCoreApplication::translate("PayExport", "合计"), bold);
        number(row, 5, yuanCellValue(statement.totalFen), boldMoney);
    }
    worksheet_set_column(sheet, 0, 0, 22, nullptr);
    worksheet_set_column(sheet, 1, 5, 14, nullptr);
}

ExportOutcome writeXlsx(const pay::PayStatement& statement, const QString& path)
{
    // Written under a temporary name beside the target and renamed over it when whole.
    PartialFile partial(path);
    QString reason;
    if (!partial.reserve(&reason))
        return failed(path, reason);
    // The reserved name is passed as encoded bytes, because workbook_new takes the file name as a
    // char string.
    const QByteArray partialPath = partial.encodedName();

    // libxlsxwriter writes the file at workbook_close, so the error from close is the one that
    // reports a failed write.
    lxw_workbook* workbook = workbook_new(partialPath.constData());
    if (!workbook)
        return failed(path, QCoreApplication::translate("PayExport", "无法创建工作簿"));
    const QByteArray sheetTitle = QCoreApplication::translate("PayExport", "工资单").toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetTitle.constData());
    fillSheet(workbook, sheet, statement);
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return failed(path, QString::fromUtf8(lxw_strerror(closed)));
    // Only publish puts the finished workbook under the target name.
    if (!partial.publish(&reason))
        return failed(path, reason);
    return written();
}

} // namespace

double yuanCellValue(qint64 fen)
{
    return hundredthsValue(fen);
}

ExportOutcome writePayStatement(const pay::PayStatement& statement, ExportFormat format, const QString& path)
{
    // When refusedOutput turns the path down, its outcome is returned as it is, before any writer
    // runs.
    if (std::optional<ExportOutcome> refused = refusedOutput(path))
        return *refused;
    switch (format) {
    case ExportFormat::Csv:
        return writeCsv(statement, path);
    case ExportFormat::Xlsx:
        return writeXlsx(statement, path);
    case ExportFormat::Pdf:
        return writePdf(statement, path);
    }
    // Reached only for a value outside the three formats; the message then has an empty reason.
    return failed(path, QString());
}

} // namespace velmora
