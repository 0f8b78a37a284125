// Any bytes read as a CSV file or as an xlsx workbook give rows or a refusal,
// never a crash: a CSV file's rows start on ever later lines, and every date
// read from a cell is a real day or comes with the reason it is none.
#include "import/attendanceimport.h"
#include "import/sheetreader.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    file.flush();
    for (const SheetFormat format : {SheetFormat::Csv, SheetFormat::Xlsx}) {
        QString error;
        std::unique_ptr<SheetSource> source = openSheet(file.fileName(), format, &error);
        if (!source) {
            if (error.isEmpty())
                std::abort(); // a refusal always says why
            continue;
        }
        SheetRow row;
        qint64 lastLine = 0;
        while (source->next(row)) {
            if (format == SheetFormat::Csv && row.line <= lastLine)
                std::abort();
            lastLine = row.line;
            for (const SheetCell& cell : std::as_const(row.cells)) {
                QString reason;
                const std::optional<QDate> date = importedDate(cell, &reason);
                if (date ? !date->isValid() : reason.isEmpty())
                    std::abort();
            }
        }
    }
    return 0;
}
