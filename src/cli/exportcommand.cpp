/*
 * Implements "velmora export". runExport declares the options, lets parseArguments deal with usage
 * errors and --help, and has readRequest turn the options into an ExportRequest before any
 * database is opened. It then opens the database read-only, checks the requested people against
 * the roster and loads the legend. From there it writes either the per-person records through
 * exportAttendance or the month table through exportOverview. For "--output -", the file is
 * written to a temporary file first and copied to standard output only once it is complete.
 */
#include "cli/exportcommand.h"

#include "calendar/daykeys.h"
#include "export/attendanceexport.h"
#include "legend/legend.h"
#include "overview/overviewexport.h"
#include "overview/overviewmodel.h"
#include "roster/namelist.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// What the options ask for, checked before the database is opened.
struct ExportRequest {
    ExportFormat format = ExportFormat::Csv;
    QString output;
    // Names from --person, with duplicates dropped, in the order first given; empty means the
    // whole roster.
    QStringList people;
    // Left default-constructed when neither --month nor --from/--to is given.
    ExportPeriod period;
    bool overview = false; // the month's table of the roster rather than the records
};

// Returns an exit code to stop with, or nothing once request is filled. The checks run in a fixed
// order and stop at the first problem, so only one is reported.
std::optional<int> readRequest(const QCommandLineParser& parser, Console& console, ExportRequest& request)
{
    // Negative numbers that parseArguments moved behind "--" count as positional arguments, so
    // they are rejected here too.
    if (!parser.positionalArguments().isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "多余的参数 %1,见 velmora export --help")
                        .arg(parser.positionalArguments().first()));
    if (!parser.isSet(u"format"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "缺少 --format(csv、xlsx 或 pdf)"));
    const std::optional<ExportFormat> format = exportFormatOf(parser.value(u"format"_s));
    if (!format)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "未知格式 %1,--format 只能是 csv、xlsx 或 pdf")
                        .arg(parser.value(u"format"_s)));
    request.format = *format;
    // value() of an option that was not given is empty, so a missing --output and an empty one get
    // the same message.
    request.output = parser.value(u"output"_s);
    if (request.output.isEmpty())
        return fail(console, ExitUsage, QCoreApplication::translate("velmora::CommandLine", "缺少 --output 文件名"));
    // Only CSV may go to standard output; xlsx and pdf need a named file.
    if (isStandardOutput(request.output) && request.format != ExportFormat::Csv)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "只有 csv 格式可以写到标准输出(--output -)"));

    const bool month = parser.isSet(u"month"_s);
    const bool from = parser.isSet(u"from"_s);
    const bool to = parser.isSet(u"to"_s);
    request.overview = parser.isSet(u"overview"_s);
    // --overview needs --month and nothing else: "--overview --month YYYY-MM" passes, while
    // "--overview" with --from or --to, or with no period at all, stops here.
    if (request.overview && (from || to))
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "--overview 不能与 --from/--to 同时使用,请用 --month"));
    if (request.overview && !month)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--overview 需要 --month YYYY-MM"));
    if (month && (from || to))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--month 不能与 --from/--to 同时使用"));
    if (month) {
        const std::optional<QDate> first = readIsoMonth(parser.value(u"month"_s));
        if (!first)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "月份 %1 不对,应写成 YYYY-MM")
                            .arg(parser.value(u"month"_s)));
        // Only the year and the month of the parsed date are used.
        request.period = ExportPeriod::month(first->year(), first->month());
    } else if (from || to) {
        // Comparing the two flags catches exactly one of --from and --to being given.
        if (from != to)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--from 和 --to 要同时给出"));
        const std::optional<QDate> start = readIsoDate(parser.value(u"from"_s));
        if (!start)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "日期 %1 不对,应写成 YYYY-MM-DD")
                            .arg(parser.value(u"from"_s)));
        const std::optional<QDate> end = readIsoDate(parser.value(u"to"_s));
        if (!end)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "日期 %1 不对,应写成 YYYY-MM-DD")
                            .arg(parser.value(u"to"_s)));
        // Equal dates pass and give a one-day range.
        if (*start > *end)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "开始日期 %1 晚于结束日期 %2")
                            .arg(parser.value(u"from"_s), parser.value(u"to"_s)));
        request.period = ExportPeriod::range(*start, *end);
    }
    // A name given twice is kept once, at its first position.
    for (const QString& person : parser.values(u"person"_s)) {
        if (!request.people.contains(person))
            request.people << person;
    }
    return std::nullopt;
}

int runExport(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addOption(
        {u"format"_s, QCoreApplication::translate("velmora::CommandLine", "文件格式:csv、xlsx 或 pdf"), u"FORMAT"_s});
    parser.addOption({u"output"_s,
                      QCoreApplication::translate("velmora::CommandLine",
                                                  "写入这个文件(已有的文件在导出完成后被替换);- 表示标准输出(只限 csv)"),
                      u"FILE"_s});
    parser.addOption({u"person"_s,
                      QCoreApplication::translate("velmora::CommandLine",
                                                  "只导出这个人(可重复);不给时导出名单上的所有人,按名单顺序"),
                      u"NAME"_s});
    parser.addOption({u"month"_s, QCoreApplication::translate("velmora::CommandLine", "只导出这个月"), u"YYYY-MM"_s});
    parser.addOption(
        {u"from"_s, QCoreApplication::translate("velmora::CommandLine", "从这一天起(含)"), u"YYYY-MM-DD"_s});
    parser.addOption({u"to"_s, QCoreApplication::translate("velmora::CommandLine", "到这一天止(含)"), u"YYYY-MM-DD"_s});
    parser.addOption({u"overview"_s, QCoreApplication::translate(
                                         "velmora::CommandLine",
                                         "导出这个月的全员月表(每人一行,每天一列,再按状态计数),需要 --month")});
    // The database options are added after the export options, so the help lists them last.
    addDatabaseOption(parser);
    // --person may be repeated. --format and --output are named as required in the help, and
    // readRequest checks that they are given.
    if (const std::optional<int> early =
            parseArguments(parser, u"export"_s, arguments, console, {u"person"_s}, {u"format"_s, u"output"_s}))
        return *early;
    ExportRequest request;
    if (const std::optional<int> early = readRequest(parser, console, request))
        return *early;

    Database database;
    int code = ExitSuccess;
    // Opened only after every request check, so a usage error never touches the database or asks
    // for a password.
    if (!openDatabase(parser, context, DatabaseAccess::ReadOnly, database, &code))
        return code;

    const QStringList roster = namesOf(readNameList(database));
    // names keeps the order typed with --person; the overview below uses roster order instead.
    QStringList names = request.people.isEmpty() ? roster : request.people;
    // Every requested person must be on the roster. An unknown name is a usage error, found only
    // after the database is open.
    for (const QString& person : request.people) {
        if (!roster.contains(person))
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "名单中没有 %1").arg(person));
    }
    Legend legend;
    applyLegendRows(database, legend);

    // Standard output gets the CSV once it is whole: written to a scratch file
    // first, so that a failure prints no half table.
    QTemporaryFile scratch(QDir::tempPath() + u"/velmora-export-XXXXXX.csv"_s);
    const bool toStandardOutput = isStandardOutput(request.output);
    // The scratch file is opened only for standard output. For a named file it stays unused, and
    // target is that file's absolute path.
    if (toStandardOutput && !scratch.open())
        return fail(console, ExitFailure, cannotWriteMessage(scratch.fileTemplate(), scratch.errorString()));
    const QString target = toStandardOutput ? scratch.fileName() : QFileInfo(request.output).absoluteFilePath();
    // Copies the finished target to the console; returns false only when the written file cannot
    // be read back.
    const auto printScratch = [&] {
        QFile written(target);
        if (!written.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = written.readAll();
        // Dropping these three leading bytes keeps the mark out of text piped to another program.
        if (bytes.startsWith("\xEF\xBB\xBF")) // the mark is for spreadsheets opening a file
            bytes.remove(0, 3);
        console.out << QString::fromUtf8(bytes);
        console.out.flush();
        return true;
    };

    if (request.overview) {
        // The table of the window: roster order, narrowed to the people asked for.
        QStringList shown;
        // Walking the roster rather than request.people gives roster order; for example, people
        // typed as "B A" appear as "A B" when the roster lists A first.
        for (const QString& name : roster) {
            if (request.people.isEmpty() || request.people.contains(name))
                shown << name;
        }
        // Only the year and month of the period's start are used for the month table.
        const QDate month = request.period.from;
        OverviewModel model(legend);
        MonthOverview overview = monthOverview(database, shown, month.year(), month.month());
        // Rest days are added before the overview is handed to the model, which takes it by move.
        addRestDaysLeft(database, overview);
        model.setOverview(std::move(overview));
        model.setHolidays(holidaysOfMonth(database, month.year(), month.month()));
        // The title gets the shown names only when --person narrowed the table; for the whole
        // roster it gets an empty list.
        const ExportOutcome outcome =
            exportOverview(model, legend, request.format, target,
                           overviewTitle(model, QDate::currentDate(), OverviewOutput::Exported, request.people.isEmpty() ? QStringList() : shown));
        if (!outcome.written())
            return fail(console, ExitFailure, outcome.error);
        if (toStandardOutput)
            return printScratch() ? ExitSuccess : fail(console, ExitFailure, cannotWriteMessage(target, QString()));
        // The message repeats --output as the user typed it, not the absolute target path.
        console.out << QCoreApplication::translate("velmora::CommandLine", "已导出 %1 的全员月表(%2 人)到 %3")
                           .arg(month.toString(u"yyyy-MM"_s))
                           .arg(shown.size())
                           .arg(QDir::toNativeSeparators(request.output))
                    << Qt::endl;
        return ExitSuccess;
    }

    // Writes straight to the named file, or to the scratch file when the output is standard
    // output.
    const ExportOutcome outcome = exportAttendance(database, legend, names, request.period, request.format, target);
    if (!outcome.written())
        return fail(console, ExitFailure, outcome.error);
    if (toStandardOutput)
        return printScratch() ? ExitSuccess : fail(console, ExitFailure, cannotWriteMessage(target, QString()));
    // outcome.rows is the number of records written, which the message reports.
    console.out << QCoreApplication::translate("velmora::CommandLine", "已导出 %1 条记录到 %2")
                       .arg(outcome.rows)
                       .arg(QDir::toNativeSeparators(request.output))
                << Qt::endl;
    return ExitSuccess;
}

} // namespace

// The summary stays in its untranslated source form; programHelp translates it when it lists the
// subcommands.
Subcommand exportCommand()
{
    return {
        u"export"_s,
        QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "把考勤记录导出为 CSV、Excel(xlsx)或 PDF 文件")),
        runExport};
}

} // namespace velmora::cli
