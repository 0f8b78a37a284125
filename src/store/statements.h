#pragma once

#include "store/recordset.h"

#include <QDate>

namespace velmora {

class Database;

// The statements the program runs on the attendance table `who`, in the
// dialect of the database's engine. Every name, day key and date is a bound
// value, so a name such as O'Brien or x' or '1'='1 reads and writes exactly
// that person's rows.

// The person's records on the listed days (the month grid).
Statement monthGridQuery(const Database& database, const QString& name, const QStringList& dayKeys);
// The person's record of one day, for the note entry.
Statement dayNoteQuery(const Database& database, const QString& name, const QString& dayKey);
// The person's record of one day, for marking its status.
Statement dayMarkQuery(const Database& database, const QString& name, const QString& dayKey);
// The person's records from one day to another, both included, newest first.
Statement dateRangeQuery(const Database& database, const QString& name, QDate start, QDate end);
// The person's records on the listed days, oldest first.
Statement dayListQuery(const Database& database, const QString& name, const QStringList& dayKeys);
// All of the person's records, newest first.
Statement allRecordsQuery(const Database& database, const QString& name);

// For exports, which read the columns mydate, myinfo, beizhu (and myname): an
// empty `fromKey` means every day, else the days from one key to another, both
// included.
// The person's records in ascending day order, the order of the index on
// (myname, mydate), so nothing is sorted.
Statement personRecordsInDayOrder(const Database& database, const QString& name, const QString& fromKey = {},
                                  const QString& toKey = {});
// How many records personRecordsInDayOrder() reads: one row, column "n".
Statement personRecordCount(const Database& database, const QString& name, const QString& fromKey = {},
                            const QString& toKey = {});
// Everyone's records: all of them in the table's own order, the order they were
// written (never through an index that would sort them by their texts), or
// those of the days between two keys.
Statement everyonesRecords(const Database& database, const QString& fromKey = {}, const QString& toKey = {});

} // namespace velmora
