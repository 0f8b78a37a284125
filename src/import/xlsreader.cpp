// Old Excel files (.xls, the BIFF format of Excel 97–2003) through libfreexl,
// which reads the first sheet's cells with their kinds: numbers, texts and dates.

#include "sheetsources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace velmora {

// Reads the whole first worksheet into memory, cell by cell, then closes the handle; a
// RowListSource serves the collected rows. Rows are numbered from 1, as sheet rows are shown.
std::unique_ptr<SheetSource> openXlsSheet(const QString& path, QString* error)
{
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        // The handle is closed even when opening failed, since freexl may have set it.
        if (handle)
            freexl_close(handle);
        *error = QCoreApplication::translate("SheetReader", "文件 %1 不是 Excel 97-2003 工作簿(xls)")
                     .arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK) {
        freexl_close(handle);
        *error = QCoreApplication::translate("SheetReader", "无法读取工作簿 %1 的第一张工作表")
                     .arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    QList<SheetRow> rows;
    rows.reserve(qsizetype(rowCount));
    for (unsigned int r = 0; r < rowCount; ++r) {
        SheetRow row;
        row.line = qint64(r) + 1;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            SheetCell cell;
            // A cell that fails to read, or has a type not listed, stays Empty but is still
            // appended, so every later cell keeps its column position.
            if (freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK) {
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = SheetCell::Number;
                    cell.number = value.value.int_value;
                    cell.text = QString::number(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = SheetCell::Number;
                    cell.number = value.value.double_value;
                    // 15 significant digits keep the written form of a double without trailing
                    // noise digits.
                    cell.text = QString::number(value.value.double_value, 'g', 15);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = SheetCell::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    cell.kind = SheetCell::Date;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    // The date comes from the first 10 characters read as yyyy-MM-dd; text in any
                    // other form leaves the date invalid while the text is kept.
                    cell.date = QDate::fromString(cell.text.left(10), u"yyyy-MM-dd"_s);
                    break;
                case FREEXL_CELL_TIME:
                    // A time with no date is kept as plain text.
                    cell.kind = SheetCell::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    break;
                default:
                    break;
                }
            }
            row.cells.append(cell);
        }
        rows.append(std::move(row));
    }
    freexl_close(handle);
    return std::make_unique<RowListSource>(std::move(rows));
}

} // namespace velmora
