#include "holidays/icsimport.h"

#include "holidays/holidaystore.h"

#include "base/messagetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <libical/ical.h>

#include <memory>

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
// The work on one event is bounded by the occurrences looked at, kept or not: a
// rule whose every occurrence an EXDATE removes would otherwise run to 2099.
constexpr int kMaxOccurrencesExamined = 2000;

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct RecurIteratorDeleter {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// The calendar day of a time as the file means it: a time in UTC is a day in
// China, whose holidays these are; a floating or zoned time is taken as written.
QDate dateOf(const icaltimetype& time)
{
    const QDate written(time.year, time.month, time.day);
    if (time.is_date || !icaltime_is_utc(time) || !written.isValid())
        return written;
    const QDateTime utc(written, QTime(time.hour, time.minute, time.second), QTimeZone::utc());
    return utc.toTimeZone(QTimeZone("Asia/Shanghai")).date();
}

// The properties the holiday calendar reads. Every other line is dropped before
// libical sees the file, so that a DTSTAMP written as a date or a vendor's odd X-
// line cannot fail an otherwise good calendar.
bool isUsedLine(const QByteArray& line)
{
    static const QSet<QByteArray> kUsed = {"BEGIN", "END", "DTSTART", "DTEND", "SUMMARY", "RRULE", "EXDATE"}; // not SQL: calendar properties
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return kUsed.contains(line.left(end).trimmed().toUpper());
}

// Unfolds the content lines (a line starting with a space or a tab continues the
// one before, RFC 5545 3.1) and keeps the used ones. Works on bytes, because a
// fold may fall inside a multi-byte character.
QByteArray usedLinesOnly(const QByteArray& content)
{
    QByteArray unfolded = content;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    QByteArray kept;
    kept.reserve(unfolded.size());
    for (QByteArray line : unfolded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (isUsedLine(line))
            kept += line + "\r\n";
    }
    return kept;
}

bool isCancelled(const IcsReadControl& control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

// The first days of an event's occurrences: its start, or, when it repeats
// (RRULE), every occurrence up to kLastRepeatedDay without its EXDATE days.
// Nothing, with *why, when the rule cannot be followed or repeats too often.
std::optional<QList<QDate>> occurrenceStarts(icalcomponent* event, const icaltimetype& start,
                                             const IcsReadControl& control, qint64* examined, QString* why)
{
    icalproperty* ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!ruleProperty)
        return QList<QDate>{dateOf(start)};
    const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
    if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
        rule.freq == ICAL_HOURLY_RECURRENCE) {
        *why = QCoreApplication::translate("HolidayImport", "每小时、每分钟或每秒重复,不是节假日");
        return std::nullopt;
    }
    QSet<QDate> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.insert(dateOf(icalproperty_get_exdate(p)));

    const std::unique_ptr<icalrecur_iterator, RecurIteratorDeleter> iterator(icalrecur_iterator_new(rule, start));
    if (!iterator) {
        *why = QCoreApplication::translate("HolidayImport", "重复规则(RRULE)无法使用");
        return std::nullopt;
    }
    QList<QDate> starts;
    int looked = 0;
    for (icaltimetype next = icalrecur_iterator_next(iterator.get()); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(iterator.get())) {
        ++*examined;
        if (++looked > kMaxOccurrencesExamined || starts.size() == kMaxOccurrences) {
            *why = QCoreApplication::translate("HolidayImport", "重复超过 %1 次,不是节假日").arg(kMaxOccurrences);
            return std::nullopt;
        }
        if ((looked & 0xff) == 0 && isCancelled(control))
            return QList<QDate>{};
        const QDate day = dateOf(next);
        if (!day.isValid() || day > kLastRepeatedDay)
            break;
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

std::optional<HolidayKind> holidayKindOfSummary(const QString& summary)
{
    // 班 covers 补班, 上班 and 调休上班, which also hold a 休.
    if (summary.contains(u'班'))
        return HolidayKind::Workday;
    if (summary.contains(u'休') || summary.contains(u'假'))
        return HolidayKind::Holiday;
    return std::nullopt;
}

QString festivalNameOfSummary(const QString& summary)
{
    // "国庆节(休)", "春节（班）": the note in brackets says the kind, not the name.
    static const QRegularExpression kindNote(u"[(（]\\s*(调休上班|补班|上班|放假|假期|休息|休|假|班)\\s*[)）]"_s);
    // "第1天/共8天", "共3天": the day's place in the break.
    static const QRegularExpression dayPlace(u"第\\s*\\d+\\s*天(\\s*/\\s*共\\s*\\d+\\s*天)?|共\\s*\\d+\\s*天"_s);
    static const QRegularExpression kindWord(u"调休上班|调休|补班|上班|放假|假期|休息|休|假|班"_s);
    static const QRegularExpression loose(u"^[\\s\\-–—:：,，/|]+|[\\s\\-–—:：,，/|]+$"_s);
    QString name = summary;
    name.remove(kindNote).remove(dayPlace).remove(kindWord);
    name = name.simplified();
    name.remove(loose);
    return name;
}

QString skippedEventsText(const QList<IcsSkippedEvent>& skipped)
{
    if (skipped.isEmpty())
        return {};
    QMap<QString, int> byReason;
    QStringList order;
    for (const IcsSkippedEvent& event : skipped) {
        if (!byReason.contains(event.reason))
            order.append(event.reason);
        ++byReason[event.reason];
    }
    QStringList reasons;
    for (const QString& reason : order)
        reasons.append(
            QCoreApplication::translate("HolidayImport", "%1(%2 个)").arg(reason).arg(byReason.value(reason)));
    return QCoreApplication::translate("HolidayImport", "跳过 %1 个事件:%2")
        .arg(skipped.size())
        .arg(reasons.join(QCoreApplication::translate("HolidayImport", ";")));
}

IcsReadResult readHolidayIcs(const QByteArray& content, const IcsReadControl& control)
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
    if (!text.trimmed().endsWith(u"END:VCALENDAR"_s, Qt::CaseInsensitive))
        return refused(QCoreApplication::translate("HolidayImport", "日历没有以 END:VCALENDAR 结束,文件可能不完整"));

    const QByteArray used = usedLinesOnly(content);
    const Component root(icalparser_parse_string(used.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return refused(QCoreApplication::translate(
            "HolidayImport", "文件不是完整的 iCalendar 日历(缺少 BEGIN:VCALENDAR 或 END:VCALENDAR)"));

    const int eventCount = icalcomponent_count_components(root.get(), ICAL_VEVENT_COMPONENT);
    IcsReadResult result;
    QMap<QDate, HolidayEntry> days;
    int number = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        ++number;
        if (isCancelled(control)) {
            result.cancelled = true;
            result.error = QCoreApplication::translate("HolidayImport", "已取消");
            return result;
        }
        if (control.progress)
            control.progress(int(qint64(number - 1) * 100 / qMax(1, eventCount)));
        const char* summaryText = icalcomponent_get_summary(event);
        const QString summary = summaryText ? QString::fromUtf8(summaryText).trimmed() : QString();
        const auto skip = [&](const QString& reason) { result.skipped.append({number, summary, reason}); };

        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (icaltime_is_null_time(start) || !dateOf(start).isValid()) {
            skip(QCoreApplication::translate("HolidayImport", "没有有效的开始日期(DTSTART)"));
            continue;
        }
        const std::optional<HolidayKind> namedKind = holidayKindOfSummary(summary);
        if (!start.is_date && !namedKind) {
            skip(QCoreApplication::translate("HolidayImport", "有具体时间、没有写明休或班"));
            continue;
        }
        const QDate first = dateOf(start);
        QDate last = first;
        if (start.is_date) {
            // DTEND of an all-day event is the day after its last day.
            const icaltimetype end = icalcomponent_get_dtend(event);
            if (!icaltime_is_null_time(end) && end.is_date && dateOf(end).isValid() && dateOf(end) > first)
                last = dateOf(end).addDays(-1);
        }
        if (first.daysTo(last) >= kMaxEventDays) {
            skip(QCoreApplication::translate("HolidayImport", "长达 %1 天,不是节假日").arg(first.daysTo(last) + 1));
            continue;
        }
        QString why;
        const std::optional<QList<QDate>> starts =
            occurrenceStarts(event, start, control, &result.occurrencesExamined, &why);
        if (!starts) {
            skip(why);
            continue;
        }

        const HolidayKind kind = namedKind.value_or(HolidayKind::Holiday);
        const QString ownName = festivalNameOfSummary(summary);
        const qint64 length = first.daysTo(last);
        for (const QDate occurrence : *starts) {
            for (QDate day = occurrence; day <= occurrence.addDays(length); day = day.addDays(1)) {
                // The bundled schedule's name for a day keeps the names the user knows.
                const QString bundledName = bundledHolidays().value(day).name;
                days.insert(day, HolidayEntry{day, kind, bundledName.isEmpty() ? ownName : bundledName});
            }
        }
    }
    if (isCancelled(control)) {
        result.cancelled = true;
        result.error = QCoreApplication::translate("HolidayImport", "已取消");
        return result;
    }
    if (control.progress)
        control.progress(100);
    if (days.isEmpty()) {
        result.error = QCoreApplication::translate("HolidayImport", "日历中没有可以导入的节假日或调休上班日");
        if (!result.skipped.isEmpty())
            result.error += QCoreApplication::translate("HolidayImport", "(%1)").arg(skippedEventsText(result.skipped));
        return result;
    }
    result.entries = days.values();
    result.ok = true;
    return result;
}

IcsReadResult readHolidayIcsFile(const QString& path, const IcsReadControl& control)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& why) {
        return refused(QCoreApplication::translate("HolidayImport", "无法导入日历文件:\n%1\n\n%2。没有导入任何日期。")
                           .arg(shownPath, withoutFinalFullStop(why)));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("HolidayImport", "文件无法打开(%1)").arg(file.errorString()));
    if (file.size() > kMaxFileSize)
        return fail(QCoreApplication::translate("HolidayImport", "文件太大,不是节假日日历"));
    const QByteArray content = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QCoreApplication::translate("HolidayImport", "文件读取失败(%1)").arg(file.errorString()));
    IcsReadResult read = readHolidayIcs(content, control);
    if (!read.ok && !read.cancelled)
        read.error = fail(read.error).error;
    return read;
}

QList<HolidayEntry> entriesOverUsersDays(Database& database, const QList<HolidayEntry>& entries)
{
    QHash<QDate, HolidayEntry> users;
    for (const HolidayEntry& entry : HolidayStore(database).entries())
        users.insert(entry.date, entry);
    QList<HolidayEntry> over;
    for (const HolidayEntry& entry : entries) {
        if (const auto user = users.constFind(entry.date); user != users.cend() && *user != entry)
            over.append(entry);
    }
    return over;
}

int storeImportedHolidays(Database& database, const QList<HolidayEntry>& entries, const QString& source,
                          const QDateTime& importedAt, ImportChoice choice)
{
    QList<HolidayEntry> toStore = entries;
    if (choice == ImportChoice::KeepUsersDays) {
        QSet<QDate> usersDates;
        for (const HolidayEntry& entry : HolidayStore(database).entries())
            usersDates.insert(entry.date);
        toStore.removeIf([&](const HolidayEntry& entry) { return usersDates.contains(entry.date); });
    }
    if (toStore.isEmpty())
        return 0;
    return HolidayStore(database).putImported(toStore, source, importedAt) ? int(toStore.size()) : -1;
}

int importHolidayIcs(Database& database, const QString& path, QString* error)
{
    const IcsReadResult read = readHolidayIcsFile(path);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return -1;
    }
    const int stored = storeImportedHolidays(database, read.entries, QFileInfo(path).fileName(),
                                             QDateTime::currentDateTime(), ImportChoice::Replace);
    if (stored < 0 && error)
        *error = QCoreApplication::translate("HolidayImport", "无法导入日历文件:\n%1\n\n%2。没有导入任何日期。")
                     .arg(QDir::toNativeSeparators(path),
                          QCoreApplication::translate("HolidayImport", "日期无法保存到数据库"));
    return stored;
}

} // namespace velmora
