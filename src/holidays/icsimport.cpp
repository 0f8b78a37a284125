#include "holidays/icsimport.h"

#include "holidays/holidaystore.h"

#include "base/messagetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <libical/ical.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Holiday calendars are a few kilobytes a year; anything far larger is not one.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;
// No holiday lasts longer than this; a longer "all-day event" is not a holiday.
constexpr qint64 kMaxEventDays = 60;
// A repeating event is unrolled up to this day, and to no more than this many
// occurrences: a yearly holiday fits many times over, a weekly one does not.
const QDate kLastRepeatedDay(2099, 12, 31);
constexpr int kMaxOccurrences = 200;

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

// The first parse error libical noted in the component or below it.
QString firstParseError(icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        if (const char* text = icalproperty_get_xlicerror(p))
            return QString::fromUtf8(text);
        return u"?"_s;
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString error = firstParseError(child);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

struct RecurIteratorDeleter {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// The first days of an event's occurrences: its start, or, when it repeats
// (RRULE), every occurrence up to kLastRepeatedDay without its EXDATE days. No
// value, with *why in Chinese, when libical cannot follow the rule or it repeats
// more than kMaxOccurrences times.
std::optional<QList<QDate>> occurrenceStarts(icalcomponent* event, const icaltimetype& start, QString* why)
{
    icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rule)
        return QList<QDate>{dateOf(start)};
    QSet<QDate> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.insert(dateOf(icalproperty_get_exdate(p)));

    const std::unique_ptr<icalrecur_iterator, RecurIteratorDeleter> iterator(
        icalrecur_iterator_new(icalproperty_get_rrule(rule), start));
    if (!iterator) {
        *why = QCoreApplication::translate("HolidayImport", "重复规则(RRULE)无法使用");
        return std::nullopt;
    }
    QList<QDate> starts;
    for (icaltimetype next = icalrecur_iterator_next(iterator.get()); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(iterator.get())) {
        const QDate day = dateOf(next);
        if (!day.isValid() || day > kLastRepeatedDay)
            break;
        if (starts.size() == kMaxOccurrences) {
            *why = QCoreApplication::translate("HolidayImport", "重复超过 %1 次,不是节假日").arg(kMaxOccurrences);
            return std::nullopt;
        }
        if (!excluded.contains(day))
            starts.append(day);
    }
    return starts;
}

IcsReadResult refused(const QString& why)
{
    IcsReadResult result;
    result.error = why;
    return result;
}

} // namespace

QString festivalNameOfSummary(const QString& summary)
{
    // "国庆节(休)", "春节（班）": the note in brackets says the kind, not the name.
    static const QRegularExpression kindNote(u"\\s*[(（]\\s*[休班]\\s*[)）]\\s*$"_s);
    QString name = summary.trimmed();
    name.remove(kindNote);
    return name.trimmed();
}

IcsReadResult readHolidayIcs(const QByteArray& content)
{
    if (content.trimmed().isEmpty())
        return refused(QCoreApplication::translate("HolidayImport", "文件是空的"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(content);
    if (utf8.hasError() || text.contains(QChar(0)))
        return refused(QCoreApplication::translate("HolidayImport", "文件不是 UTF-8 编码的文本"));
    if (!text.trimmed().startsWith(u"BEGIN:VCALENDAR"_s, Qt::CaseInsensitive))
        return refused(
            QCoreApplication::translate("HolidayImport", "文件不是以 BEGIN:VCALENDAR 开头的 iCalendar 日历"));

    const QByteArray bytes = text.toUtf8();
    const Component root(icalparser_parse_string(bytes.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return refused(QCoreApplication::translate(
            "HolidayImport", "文件不是完整的 iCalendar 日历(缺少 BEGIN:VCALENDAR 或 END:VCALENDAR)"));
    if (!text.trimmed().endsWith(u"END:VCALENDAR"_s, Qt::CaseInsensitive))
        return refused(QCoreApplication::translate("HolidayImport", "日历没有以 END:VCALENDAR 结束,文件可能不完整"));
    if (const QString error = firstParseError(root.get()); !error.isEmpty())
        return refused(QCoreApplication::translate("HolidayImport", "日历格式有误:") + error);

    IcsReadResult result;
    QMap<QDate, HolidayEntry> days;
    int events = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        ++events;
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (icaltime_is_null_time(start) || !dateOf(start).isValid())
            return refused(
                QCoreApplication::translate("HolidayImport", "第 %1 个事件没有有效的开始日期(DTSTART)").arg(events));
        if (!start.is_date) {
            ++result.skippedEvents; // an appointment with a time of day
            continue;
        }
        const QDate first = dateOf(start);
        const icaltimetype end = icalcomponent_get_dtend(event);
        // DTEND of an all-day event is the day after its last day.
        QDate last = first;
        if (!icaltime_is_null_time(end) && dateOf(end).isValid() && dateOf(end) > first)
            last = dateOf(end).addDays(-1);
        if (first.daysTo(last) >= kMaxEventDays)
            return refused(QCoreApplication::translate("HolidayImport", "第 %1 个事件长达 %2 天,不是节假日")
                               .arg(events)
                               .arg(first.daysTo(last) + 1));

        QString why;
        const std::optional<QList<QDate>> starts = occurrenceStarts(event, start, &why);
        if (!starts)
            return refused(QCoreApplication::translate("HolidayImport", "第 %1 个事件%2").arg(events).arg(why));

        const char* summaryText = icalcomponent_get_summary(event);
        const QString summary = summaryText ? QString::fromUtf8(summaryText) : QString();
        const HolidayKind kind = summary.contains(u'班') ? HolidayKind::Workday : HolidayKind::Holiday;
        const QString name = festivalNameOfSummary(summary);
        const qint64 length = first.daysTo(last);
        for (const QDate occurrence : *starts) {
            for (QDate day = occurrence; day <= occurrence.addDays(length); day = day.addDays(1))
                days.insert(day, HolidayEntry{day, kind, name});
        }
    }
    if (days.isEmpty())
        return refused(QCoreApplication::translate("HolidayImport", "日历中没有全天事件,没有可以导入的节假日"));
    result.entries = days.values();
    result.ok = true;
    return result;
}

int importHolidayIcs(Database& database, const QString& path, QString* error)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QCoreApplication::translate("HolidayImport", "无法导入日历文件:\n%1\n\n%2。没有导入任何日期。")
                         .arg(shownPath, withoutFinalFullStop(why));
        return -1;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("HolidayImport", "文件无法打开(%1)").arg(file.errorString()));
    if (file.size() > kMaxFileSize)
        return fail(QCoreApplication::translate("HolidayImport", "文件太大,不是节假日日历"));
    const QByteArray content = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QCoreApplication::translate("HolidayImport", "文件读取失败(%1)").arg(file.errorString()));
    const IcsReadResult read = readHolidayIcs(content);
    if (!read.ok)
        return fail(read.error);
    if (!HolidayStore(database).putAll(read.entries))
        return fail(QCoreApplication::translate("HolidayImport", "日期无法保存到数据库"));
    return int(read.entries.size());
}

} // namespace velmora
