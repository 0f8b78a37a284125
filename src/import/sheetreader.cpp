/*
 * Gathers what every sheet reader shares: the format named by a file's extension, openSheet
 * handing the path to the reader for that format, column letters and cell places for messages,
 * RowListSource serving rows a reader has already collected while skipping wholly empty ones, and
 * Excel serial dates.
 */
#include "import/sheetreader.h"

#include "sheetsources.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmora {

const SheetCell& SheetRow::cell(qsizetype column) const
{
    static const SheetCell empty;
    // A column out of range gets a shared static empty cell, so callers may ask past the end of a
    // row.
    return column >= 0 && column < cells.size() ? cells.at(column) : empty;
}

std::optional<SheetFormat> sheetFormatOf(QStringView name)
{
    if (name.compare(u"csv"_s, Qt::CaseInsensitive) == 0)
        return SheetFormat::Csv;
    if (name.compare(u"xlsx"_s, Qt::CaseInsensitive) == 0)
        return SheetFormat::Xlsx;
    if (name.compare(u"xls"_s, Qt::CaseInsensitive) == 0)
        return SheetFormat::Xls;
    return std::nullopt;
}

std::optional<SheetFormat> sheetFormatOfPath(const QString& path)
{
    return sheetFormatOf(QFileInfo(path).suffix());
}

std::unique_ptr<SheetSource> openSheet(const QString& path, SheetFormat format, QString* error)
{
    switch (format) {
    case SheetFormat::Csv:
        return openCsvSheet(path, error);
    case SheetFormat::Xlsx:
        return openXlsxSheet(path, error);
    case SheetFormat::Xls:
        return openXlsSheet(path, error);
    }
    return nullptr;
}

QString columnLetters(qsizetype column)
{
    QString letters;
    // Bijective base 26: column 27 gives n = 28, so 'B', then n = 1, so 'A', giving "AB".
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + int((n - 1) % 26)));
    return letters;
}

bool RowListSource::next(SheetRow& row)
{
    while (m_next < m_rows.size()) {
        SheetRow& candidate = m_rows[m_next++];
        // A row with a problem is handed out even when all its cells are empty, so the problem
        // still reaches the caller.
        bool empty = candidate.problem.isEmpty();
        for (const SheetCell& cell : std::as_const(candidate.cells))
            empty = empty && cell.isEmpty();
        if (!empty) {
            row = std::move(candidate);
            return true;
        }
    }
    return false;
}

QString RowListSource::placeOf(qint64 line, qsizetype column) const
{
    if (column < 0)
        return QCoreApplication::translate("SheetReader", "第 %1 行").arg(line);
    return QCoreApplication::translate("SheetReader", "单元格 %1").arg(columnLetters(column) + QString::number(line));
}

QDate dateOfSerial(double serial)
{
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465)
        return {};
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    // floor drops the time of day; serial 2.75 gives the epoch plus 2 days, 1900-01-01.
    return QDate::fromJulianDay(epoch + qint64(std::floor(serial)));
}

} // namespace velmora
