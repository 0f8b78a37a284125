#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <optional>

#include <array>
#include <functional>
#include <optional>

// Exports of the attendance records of a list of people over a period, as CSV,
// as an Excel workbook or as the report printed to PDF. Rows are read one at a
// time and written as they come, so memory stays flat whatever the size; the file
// appears whole under its name or not at all.

namespace velmora {

class Database;
class Legend;

enum class ExportFormat { Csv, Xlsx, Pdf };

// "csv", "xlsx" or "pdf" (letter case ignored); nothing for anything else.
std::optional<ExportFormat> exportFormatOf(QStringView name);
// The file name extension of a format, without the dot.
QString extensionOf(ExportFormat format);

// The days an export covers: every record when `from` is invalid, else the days
// from `from` to `to`, both included. `everyDay` asks the PDF report to list every
// day of the period (as the month report does) rather than only recorded days.
struct ExportPeriod {
    QDate from;
    QDate to;
    bool everyDay = false;

    bool coversAll() const { return !from.isValid(); }
    static ExportPeriod allRecords() { return {}; }
    static ExportPeriod range(QDate from, QDate to) { return {from, to, false}; }
    static ExportPeriod month(int year, int month);
};

// One record as an export writes it. The views are valid during the call only.
struct ExportRecord {
    qsizetype person = 0;  // the index of the person in the list asked for
    QByteArrayView name;   // the roster's name, UTF-8
    QByteArrayView dayKey; // mydate as stored
    QDate date;            // of the day key; invalid for a key that is no date
    int status = 0;        // myinfo read as a number
    QByteArrayView note;   // beizhu, every line
};

// Called now and then with the number of rows written so far; returns false to
// cancel the export.
using ExportProgress = std::function<bool(qint64 rowsWritten)>;

// Hands each person's records of the period to `eachRecord`, person after person
// in the given order, each person's days in ascending date order. `eachRecord`
// returns false to stop. Returns false when the records could not be read.
bool streamRecords(Database& database, const QStringList& names, const ExportPeriod& period,
                   const std::function<bool(const ExportRecord& record)>& eachRecord);

// The number of records an export of these people and this period writes.
qint64 countRecords(Database& database, const QStringList& names, const ExportPeriod& period);

// The column titles of the CSV file and of the workbook's first sheet.
QStringList exportColumnTitles();
// "星期一" … "星期日" for 1 … 7; empty otherwise.
QString weekdayName(int isoWeekday);

struct ExportOutcome {
    enum Status { Written, Cancelled, Failed };
    Status status = Failed;
    QString error; // a Chinese line saying what failed
    qint64 rows = 0;

    bool written() const { return status == Written; }
};

// Writes the export of these people and period to `path`, replacing a file there
// only when the new one is whole. On failure or cancel nothing is left behind.
ExportOutcome exportAttendance(Database& database, const Legend& legend, const QStringList& names,
                               const ExportPeriod& period, ExportFormat format, const QString& path,
                               const ExportProgress& progress = {});

// The single formats, used by exportAttendance.
ExportOutcome writeCsvExport(Database& database, const Legend& legend, const QStringList& names,
                             const ExportPeriod& period, const QString& path, const ExportProgress& progress);
ExportOutcome writeXlsxExport(Database& database, const Legend& legend, const QStringList& names,
                              const ExportPeriod& period, const QString& path, const ExportProgress& progress);

// The message of a file that could not be written.
QString cannotWriteMessage(const QString& path, const QString& reason);

// Nothing when an output may be written at `path` (see outputPathAllowed); else
// the failed outcome to return, saying why in one line.
std::optional<ExportOutcome> refusedOutput(const QString& path);

// A workbook while it is written: a hidden temporary name beside the target, put
// in the target's place only when whole, and removed if it never is.
class PartialFile {
public:
    explicit PartialFile(const QString& target);
    // Reserves the name; false, with *reason, when the folder takes no file.
    bool reserve(QString* reason);
    // The name to write, for libraries that open the file themselves.
    QByteArray encodedName() const { return QFile::encodeName(m_file.fileName()); }
    // Gives the whole file the usual permissions and renames it over the target;
    // false, with *reason, when it could not.
    bool publish(QString* reason);

private:
    QString m_target;
    QTemporaryFile m_file;
};

} // namespace velmora
