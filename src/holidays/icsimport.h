#pragma once

#include "holidays/holidaycalendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace velmora {

class Database;

// An event of a calendar file that gave no day, and why.
struct IcsSkippedEvent {
    int number = 0; // the event's place in the file, from 1
    QString summary;
    QString reason; // in the interface language

    friend bool operator==(const IcsSkippedEvent&, const IcsSkippedEvent&) = default;
};

// What an iCalendar file holds for the holiday calendar, read the way calendar
// programs read one: only an event's dates (DTSTART, DTEND, RRULE, EXDATE) and
// its SUMMARY count, and a property the program does not use cannot fail the
// file. Each day of an event becomes a make-up workday when the summary says so
// (班, 补班, 上班, 调休上班), else a day off. An event with a time of day gives its
// date when its summary says 休 or 班 (a make-up workday written as 09:00–18:00);
// without either word it is an appointment and is skipped. A repeating event
// gives each occurrence up to the end of 2099, less its EXDATE days.
struct IcsReadResult {
    bool ok = false;
    bool cancelled = false;
    QString error;                   // why the file was refused, in the interface language
    QList<HolidayEntry> entries;     // by ascending date; a later event wins a date
    QList<IcsSkippedEvent> skipped;  // events that gave no day
    qint64 occurrencesExamined = 0;  // repetitions looked at, kept or not
};

// How a long read reports and is stopped: `progress` gets 0..100 from the
// reading thread; the read gives up soon after `cancel` becomes true.
struct IcsReadControl {
    const std::atomic_bool* cancel = nullptr;
    std::function<void(int percent)> progress;
};

IcsReadResult readHolidayIcs(const QByteArray& content, const IcsReadControl& control = {});

// Reads the file at `path`; a refusal's error names the file.
IcsReadResult readHolidayIcsFile(const QString& path, const IcsReadControl& control = {});

// The festival's name from an event summary, without the words that say the
// kind or the day's place: "国庆节(休)" and "春节 假期 第1天/共8天" give "国庆节"
// and "春节"; "补班" gives an empty name.
QString festivalNameOfSummary(const QString& summary);

// The kind an event's summary names: 班/补班/上班/调休上班 a make-up workday,
// 休/假/放假 a day off; nothing when it names neither.
std::optional<HolidayKind> holidayKindOfSummary(const QString& summary);

// One line for the user: how many events were skipped and why, e.g.
// "跳过 2 个事件:有具体时间、没有写明休或班(2 个)". Empty when none were.
QString skippedEventsText(const QList<IcsSkippedEvent>& skipped);

// What to do with the dates of an import on which the user already has a day.
enum class ImportChoice { Replace, KeepUsersDays };

// The entries whose dates already have a user's day that differs from them.
QList<HolidayEntry> entriesOverUsersDays(Database& database, const QList<HolidayEntry>& entries);

// Stores read entries as the user's days of one import named `source`, all of
// them or none; with KeepUsersDays the dates the user already set are left alone.
// Returns the number of days stored, -1 when the database refused them.
int storeImportedHolidays(Database& database, const QList<HolidayEntry>& entries, const QString& source,
                          const QDateTime& importedAt, ImportChoice choice);

// Reads the file and stores its days as the user's, replacing what the user had
// on those dates, all of them or none. Returns the number of days stored; on
// refusal -1 with *error telling the user why.
int importHolidayIcs(Database& database, const QString& path, QString* error);

} // namespace velmora
