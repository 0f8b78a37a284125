#pragma once

#include "holidays/holidaycalendar.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

class Database;

// What an iCalendar file holds for the holiday calendar: each day of each all-day
// event, a make-up workday when the event's summary says "班", else a holiday
// named by the summary. A repeating event (RRULE, less its EXDATE days) gives
// each of its occurrences up to the end of 2099.
struct IcsReadResult {
    bool ok = false;
    QString error;               // why the file was refused, in Chinese
    QList<HolidayEntry> entries; // by ascending date; a later event wins a date
    int skippedEvents = 0;       // events with a time of day, which are no holidays
};

IcsReadResult readHolidayIcs(const QByteArray& content);

// The festival's name from an event summary: "国庆节(休)" gives "国庆节".
QString festivalNameOfSummary(const QString& summary);

// Reads the file and stores its days as the user's, all of them or none. Returns
// the number of days stored; on refusal -1 with *error telling the user why.
int importHolidayIcs(Database& database, const QString& path, QString* error);

} // namespace velmora
