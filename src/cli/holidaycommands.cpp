/*
 * Implements the "holidays" subcommand. runHolidays declares the action word, an optional FILE and
 * the --dry-run, --keep, --year and database options, then dispatches on the first positional word
 * to runImport or runList. runImport reads an .ics file and opens the database read-only for a dry
 * run, read-write otherwise. It then either counts what would be stored or stores the entries, and
 * reports the count, the user-set days it met and any skipped events. runList merges the bundled
 * holiday dates with the user's stored ones and prints each date as the HolidayCalendar resolves
 * it.
 */
#include "cli/holidaycommands.h"

#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "holidays/icsimport.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMap>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Usage line shared by every malformed invocation, whether the action word is missing, unknown, or
// "list" is given extra positionals.
QString usage()
{
    return QCoreApplication::translate(
        "velmora::CommandLine",
        "用法: velmora holidays import 文件.ics [--dry-run] [--keep] 或 velmora holidays list [--year YYYY]");
}

// positional still holds the action word at index 0, so exactly two entries means "import" plus
// one file path; anything else is a usage error.
int runImport(const QCommandLineParser& parser, const QStringList& positional, CommandContext& context)
{
    Console& console = context.console;
    if (positional.size() != 2)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "holidays import 需要一个日历文件,见 velmora holidays --help"));
    const QString path = positional.at(1);
    const IcsReadResult read = readHolidayIcsFile(path);
    // The reader's error may span several lines: blank-line breaks and then single newlines become
    // spaces, so fail prints it as one line.
    if (!read.ok)
        return fail(console, ExitFailure, QString(read.error).replace(u"\n\n"_s, u" "_s).replace(u'\n', u' '));
    const bool dryRun = parser.isSet(u"dry-run"_s);

    Database database;
    int code = ExitSuccess;
    // A dry run only reads, so it asks for read-only access and still works on a database that
    // cannot be written.
    if (!openDatabase(parser, context, dryRun ? DatabaseAccess::ReadOnly : DatabaseAccess::ReadWrite, database, &code))
        return code;
    const ImportChoice choice = parser.isSet(u"keep"_s) ? ImportChoice::KeepUsersDays : ImportChoice::Replace;
    // Computed before anything is stored, so it lists the file's entries that fall on days the
    // user had already set, whichever choice is taken.
    const QList<HolidayEntry> over = entriesOverUsersDays(database, read.entries);
    int stored = 0;
    if (dryRun) {
        // Dry-run count: with --keep the user's days are not overwritten, so they are subtracted.
        // For example, 30 entries with 4 on user days gives 26, while Replace reports all 30.
        stored = int(read.entries.size()) - (choice == ImportChoice::KeepUsersDays ? int(over.size()) : 0);
    } else {
        stored = storeImportedHolidays(database, read.entries, QFileInfo(path).fileName(), QDateTime::currentDateTime(),
                                       choice);
        // A negative return means the write failed; the message then states that no date was
        // imported.
        if (stored < 0)
            return fail(console, ExitFailure,
                        QCoreApplication::translate("velmora::CommandLine", "日期无法保存到数据库,没有导入任何日期"));
    }
    console.out
        << (dryRun ? QCoreApplication::translate("velmora::CommandLine", "可导入 %1 天(试运行,没有写入)").arg(stored)
                   : QCoreApplication::translate("velmora::CommandLine", "已导入 %1 天").arg(stored))
        << Qt::endl;
    // Printed only when the file touched user-set days; the wording follows whether they were kept
    // or replaced.
    if (!over.isEmpty())
        console.out
            << (choice == ImportChoice::KeepUsersDays
                    ? QCoreApplication::translate("velmora::CommandLine", "保留了您已设置的 %1 天").arg(over.size())
                    : QCoreApplication::translate("velmora::CommandLine", "替换了您已设置的 %1 天").arg(over.size()))
            << Qt::endl;
    // Skipped events do not fail the command: a summary line is followed by one indented line per
    // event with its number, summary and reason, and the exit code stays success.
    if (!read.skipped.isEmpty()) {
        console.out << skippedEventsText(read.skipped) << Qt::endl;
        for (const IcsSkippedEvent& event : read.skipped)
            console.out << QCoreApplication::translate("velmora::CommandLine", "  第 %1 个事件 %2:%3")
                               .arg(event.number)
                               .arg(event.summary, event.reason)
                        << Qt::endl;
    }
    return ExitSuccess;
}

int runList(const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    // 0 means no year filter. A given --year must parse as an integer from 1900 to 2999, or the
    // command stops with a usage error.
    int year = 0;
    if (parser.isSet(u"year"_s)) {
        bool ok = false;
        year = parser.value(u"year"_s).toInt(&ok);
        if (!ok || year < 1900 || year > 2999)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--year 应是四位数的年份,例如 2026"));
    }
    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadOnly, database, &code))
        return code;

    // The bundled days and the user's, as the calendar shows them: the user's win.
    QMap<QDate, bool> dates;
    // Bundled dates go in first, marked false, and the user's entries overwrite them with true, so
    // a date in both is listed once as the user's. QMap keeps its keys sorted, so the output is in
    // date order.
    for (auto it = bundledHolidays().cbegin(); it != bundledHolidays().cend(); ++it)
        dates.insert(it.key(), false);
    for (const HolidayEntry& entry : HolidayStore(database).entries())
        dates.insert(entry.date, true);
    const HolidayCalendar calendar(database);
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        if (year != 0 && it.key().year() != year)
            continue;
        // Kind and name come from the calendar lookup, not from the map. A listed date the
        // calendar does not treat as special therefore prints as an ordinary day.
        const HolidayDay day = calendar.dayOf(it.key());
        const QString kind =
            day.isSpecial() ? holidayKindText(day.kind) : QCoreApplication::translate("velmora::CommandLine", "普通日");
        // One tab-separated row per date: ISO date, kind, name, and whether the date is user-set
        // or bundled.
        console.out << it.key().toString(u"yyyy-MM-dd"_s) << u'\t' << kind << u'\t' << day.name << u'\t'
                    << (it.value() ? QCoreApplication::translate("velmora::CommandLine", "自设")
                                   : QCoreApplication::translate("velmora::CommandLine", "内置"))
                    << Qt::endl;
    }
    return ExitSuccess;
}

int runHolidays(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"import|list"_s, QCoreApplication::translate("velmora::CommandLine", "import 导入日历文件;list 列出节假日"),
        u"import|list"_s);
    parser.addPositionalArgument(
        u"FILE"_s, QCoreApplication::translate("velmora::CommandLine", "要导入的 iCalendar 日历文件(.ics)"),
        u"[FILE]"_s);
    parser.addOption({u"dry-run"_s, QCoreApplication::translate("velmora::CommandLine", "只读取并报告,不写入数据库")});
    parser.addOption(
        {u"keep"_s, QCoreApplication::translate("velmora::CommandLine", "导入时保留您已设置的日期(默认用日历替换)")});
    parser.addOption(
        {u"year"_s, QCoreApplication::translate("velmora::CommandLine", "list 只列出这一年(YYYY)"), u"YYYY"_s});
    addDatabaseOption(parser);
    // A value here means parsing ended early, for help or a parse error, and it is the exit code
    // to return.
    if (const std::optional<int> early = parseArguments(parser, u"holidays"_s, arguments, console))
        return *early;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return fail(console, ExitUsage, usage());
    if (positional.first() == u"import"_s)
        return runImport(parser, positional, context);
    // "list" takes no file, so any second positional is a usage error.
    if (positional.first() == u"list"_s) {
        if (positional.size() != 1)
            return fail(console, ExitUsage, usage());
        return runList(parser, context);
    }
    return fail(console, ExitUsage, usage());
}

} // namespace

// QT_TRANSLATE_NOOP marks the description for the translation tools; the string stored is the
// untranslated UTF-8 source.
Subcommand holidaysSubcommand()
{
    return {u"holidays"_s, QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "导入节假日日历或列出节假日")),
            runHolidays};
}

} // namespace velmora::cli
