#pragma once

#include "formats/exportformat.h"
#include "pay/paystatement.h"

// The month's pay statement ("工资单") as a file: CSV for other programs, an Excel
// workbook with the amounts as numbers, or the printed page as PDF. The file
// appears whole under its name or not at all.

namespace velmora {

// Writes the statement to `path` in `format`, replacing a file there only when
// the new one is whole. On failure nothing is left behind and the outcome's
// error says why in Chinese.
ExportOutcome writePayStatement(const pay::PayStatement& statement, ExportFormat format, const QString& path);

// The amount of `fen` as a spreadsheet number of yuan: the double nearest the
// two-decimal text, so a cell shows exactly the statement's amount.
double yuanCellValue(qint64 fen);

} // namespace velmora
