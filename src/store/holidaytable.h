#pragma once

#include <QList>
#include <QString>

namespace velmora {

class Database;

// The user's holiday days as stored, one row a date ("yyyy-MM-dd"): kind 1 a
// day off, 2 a make-up workday, 0 an ordinary day. A file gets the table with
// its schema steps; one that has not had the step reads as having no rows.
struct HolidayRow {
    QString date;
    int kind = 0;
    QString name;
};

bool hasHolidayTable(Database& database);
// Makes the table when the file lacks it; part of the running transaction.
bool createHolidayTable(Database& database);
// Every row, by ascending date.
QList<HolidayRow> readHolidayRows(Database& database);
// Replaces the row of the date; part of the running transaction, if any.
bool writeHolidayRow(Database& database, const HolidayRow& row);
bool deleteHolidayRow(Database& database, const QString& date);

} // namespace velmora
