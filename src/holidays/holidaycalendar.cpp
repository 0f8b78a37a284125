/*
 * Turns holiday kinds into display texts and reads the tab-separated holiday table. It then
 * answers for each date from the user's stored days first and the bundled table second. The
 * bundled table is parsed once per run. A HolidayCalendar copies the user's days when it is built
 * and does not see later changes.
 */
#include "holidays/holidaycalendar.h"

#include "holidays/holidaystore.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace velmora {

QString holidayKindText(HolidayKind kind)
{
    switch (kind) {
    case HolidayKind::Holiday:
        return QCoreApplication::translate("Holidays", "法定节假日");
    case HolidayKind::Workday:
        return QCoreApplication::translate("Holidays", "调休上班");
    case HolidayKind::None:
        break;
    }
    return {};
}

QString HolidayDay::mark() const
{
    switch (kind) {
    case HolidayKind::Holiday:
        return QCoreApplication::translate("Holidays", "休");
    case HolidayKind::Workday:
        return QCoreApplication::translate("Holidays", "班");
    case HolidayKind::None:
        break;
    }
    return {};
}

QString HolidayDay::label() const
{
    // A holiday without a name falls back to "法定节假日"; a make-up workday shows "调休上班" even when it
    // has a name.
    if (kind == HolidayKind::Holiday && !name.isEmpty())
        return name;
    return holidayKindText(kind);
}

QString HolidayDay::tooltip() const
{
    // For example, a workday named "国庆节" reads "国庆节 调休上班".
    if (kind == HolidayKind::Workday && !name.isEmpty())
        return name + QCoreApplication::translate("Holidays", " 调休上班");
    return label();
}

QHash<QDate, HolidayDay> parseHolidayTable(const QString& text, int* badLines)
{
    QHash<QDate, HolidayDay> days;
    int bad = 0;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        // Drops the carriage return of CRLF line ends before the checks below.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only a '#' in the first column marks a comment; a line of only spaces counts as empty.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // A line needs exactly three tab-separated fields and an exact yyyy-MM-dd date.
        // "2024-10-01\tholiday\t国庆节" gives a holiday named 国庆节; spaces in place of tabs leave one
        // field and a bad line.
        const QDate date = fields.size() == 3 ? QDate::fromString(fields[0], u"yyyy-MM-dd"_s) : QDate();
        HolidayKind kind = HolidayKind::None;
        if (fields.size() == 3 && fields[1] == u"holiday"_s)
            kind = HolidayKind::Holiday;
        else if (fields.size() == 3 && fields[1] == u"workday"_s)
            kind = HolidayKind::Workday;
        if (!date.isValid() || kind == HolidayKind::None) {
            ++bad;
            continue;
        }
        // A later line for the same date replaces the earlier one.
        days.insert(date, HolidayDay{kind, fields[2].trimmed()});
    }
    if (badLines)
        *badLines = bad;
    return days;
}

const QHash<QDate, HolidayDay>& bundledHolidays()
{
    // The static local is set up once; if the resource cannot be opened, the empty table stays for
    // the rest of the run.
    static const QHash<QDate, HolidayDay> days = [] {
        QFile file(u":/holidays/holidays-cn.tsv"_s);
        if (!file.open(QIODevice::ReadOnly))
            return QHash<QDate, HolidayDay>();
        return parseHolidayTable(QString::fromUtf8(file.readAll()));
    }();
    return days;
}

HolidayCalendar::HolidayCalendar() = default;

HolidayCalendar::HolidayCalendar(Database& database)
{
    const QList<HolidayEntry> entries = HolidayStore(database).entries();
    m_userDays.reserve(entries.size());
    for (const HolidayEntry& entry : entries)
        m_userDays.insert(entry.date, HolidayDay{entry.kind, entry.name});
}

HolidayDay HolidayCalendar::dayOf(const QDate& date) const
{
    // A user's entry wins even when its kind is None, so it can turn a bundled holiday into an
    // ordinary day.
    if (const auto user = m_userDays.constFind(date); user != m_userDays.cend())
        return *user;
    return bundledHolidays().value(date);
}

QString HolidayCalendar::columnTitle()
{
    return QCoreApplication::translate("Holidays", "节假日");
}

} // namespace velmora
