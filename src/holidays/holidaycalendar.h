#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace velmora {

class Database;

// What the official schedule makes of a date: a statutory day off, a weekend day
// that is worked to make up for one, or an ordinary day.
enum class HolidayKind { None = 0, Holiday = 1, Workday = 2 };

// "法定节假日", "调休上班", or an empty text for an ordinary day.
QString holidayKindText(HolidayKind kind);

// One date of the holiday calendar.
struct HolidayDay {
    HolidayKind kind = HolidayKind::None;
    QString name; // the festival, e.g. "国庆节"; may be empty for a user's day

    bool isSpecial() const { return kind != HolidayKind::None; }
    // The corner mark of a day cell: "休", "班", or empty.
    QString mark() const;
    // One short text for a report row or an export column "节假日": the festival's
    // name on a holiday ("法定节假日" when it has none), "调休上班" on a make-up
    // workday, empty on an ordinary day.
    QString label() const;
    // The day cell's tooltip: the festival's name, and for a make-up workday
    // which festival it makes up for.
    QString tooltip() const;

    friend bool operator==(const HolidayDay&, const HolidayDay&) = default;
};

// A date with its kind and name, as the user keeps them and as the bundled table lists them.
struct HolidayEntry {
    QDate date;
    HolidayKind kind = HolidayKind::None;
    QString name;

    friend bool operator==(const HolidayEntry&, const HolidayEntry&) = default;
};

// Reads the bundled table's text: one day a line, "yyyy-MM-dd<TAB>holiday|workday<TAB>name";
// lines starting with '#' and empty lines are skipped. A line that does not read is
// skipped and counted in *badLines.
QHash<QDate, HolidayDay> parseHolidayTable(const QString& text, int* badLines = nullptr);

// The program's bundled table of official schedules (a Qt resource), read once.
const QHash<QDate, HolidayDay>& bundledHolidays();

// The holiday calendar the windows, the report and the exports ask: the user's
// days where they have one, else the bundled schedule. The user's days are read
// when it is made; make a new one to see later changes.
class HolidayCalendar {
public:
    // The bundled schedule only.
    HolidayCalendar();
    // The bundled schedule with the user's days of this database over it.
    explicit HolidayCalendar(Database& database);

    HolidayDay dayOf(const QDate& date) const;
    // The text of an export's column "节假日" for the date (HolidayDay::label()).
    QString columnText(const QDate& date) const { return dayOf(date).label(); }
    static QString columnTitle(); // "节假日"

private:
    QHash<QDate, HolidayDay> m_userDays;
};

} // namespace velmora
