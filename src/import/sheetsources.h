#pragma once

// The readers of each kind of file, behind openSheet().

#include "import/sheetreader.h"

namespace velmora {

std::unique_ptr<SheetSource> openCsvSheet(const QString& path, QString* error);
std::unique_ptr<SheetSource> openXlsxSheet(const QString& path, QString* error);
std::unique_ptr<SheetSource> openXlsSheet(const QString& path, QString* error);

// A sheet already read whole: its rows are handed out in order.
class RowListSource : public SheetSource {
public:
    explicit RowListSource(QList<SheetRow> rows) : m_rows(std::move(rows)) {}
    bool next(SheetRow& row) override;
    QString placeOf(qint64 line, qsizetype column) const override;

private:
    QList<SheetRow> m_rows;
    qsizetype m_next = 0;
};

} // namespace velmora
