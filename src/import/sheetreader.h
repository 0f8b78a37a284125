#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The rows of a spreadsheet file, read one after another whatever its kind: a
// CSV file (UTF-8 with or without a byte order mark, or GB18030), an Excel
// workbook (.xlsx) or an old Excel file (.xls). The import reads every kind
// through this one interface.

namespace velmora {

struct SheetCell {
    enum Kind { Empty, Text, Number, Date, Formula };
    Kind kind = Empty;
    QString text;      // Text: the text; Formula: the formula; Number: as written
    double number = 0; // Number (and Date: its serial number when it had one)
    QDate date;        // Date

    bool isEmpty() const { return kind == Empty || (kind == Text && text.trimmed().isEmpty()); }
};

struct SheetRow {
    // CSV: the line the row starts on; a sheet: its row number. Both from 1.
    qint64 line = 0;
    QList<SheetCell> cells;
    // What made the row unreadable (a field too long, a quote never closed);
    // empty when it was read whole.
    QString problem;

    const SheetCell& cell(qsizetype column) const;
};

enum class SheetFormat { Csv, Xlsx, Xls };

// "csv", "xlsx" or "xls", letter case ignored.
std::optional<SheetFormat> sheetFormatOf(QStringView name);
// The kind a file name's extension names.
std::optional<SheetFormat> sheetFormatOfPath(const QString& path);

class SheetSource {
public:
    virtual ~SheetSource() = default;
    // The next row that is not wholly empty; false at the end, or when the file
    // failed while it was read (failure() then says why).
    virtual bool next(SheetRow& row) = 0;
    // Where a cell is, for messages: "第 7 行" in a CSV file, "C7" in a sheet.
    virtual QString placeOf(qint64 line, qsizetype column) const = 0;
    QString failure() const { return m_failure; }
    // The columns whose cells are read from now on (from 0); the others read as
    // empty. All are read until this is called.
    void setWantedColumns(QList<bool> wanted) { m_wanted = std::move(wanted); }

protected:
    bool isWanted(qsizetype column) const
    {
        return m_wanted.isEmpty() || (column < m_wanted.size() && m_wanted.at(column));
    }

    QString m_failure;
    QList<bool> m_wanted;
};

// Opens the file for reading its rows. Nothing and *error (in Chinese, naming
// the file and, for a file in neither encoding, the line) when it cannot be read.
std::unique_ptr<SheetSource> openSheet(const QString& path, SheetFormat format, QString* error);

// "A", "B", …, "Z", "AA", … for 0, 1, …
QString columnLetters(qsizetype column);

// The date of an Excel serial number (days since 1899-12-30; the time of day
// dropped); invalid outside the years 1900 to 9999.
QDate dateOfSerial(double serial);

// The longest field a CSV file may hold; a longer one makes its row unreadable.
inline constexpr qsizetype kMaxFieldBytes = 1 << 20;

} // namespace velmora
