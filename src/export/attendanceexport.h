#pragma once

#include "formats/exportformat.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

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

// Hands each person's records of the period to `eachRecord`, person after person
// in the given order, each person's days in ascending date order. `eachRecord`
// returns false to stop. Returns false when the records could not be read.
bool streamRecords(Database& database, const QStringList& names, const ExportPeriod& period,
                   const std::function<bool(const ExportRecord& record)>& eachRecord);

// The number of records an export of these people and this period writes.
qint64 countRecords(Database& database, const QStringList& names, const ExportPeriod& period);

// The period as the titles of the PDF and the workbook name it:
// "2012-05-01 至 2012-05-31", or "所有记录".
QString exportPeriodText(const ExportPeriod& period);

// The column titles of the CSV file and of the workbook's first sheet.
QStringList exportColumnTitles();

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

} // namespace velmora
