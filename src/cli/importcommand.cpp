/*
 * Implements the "import" subcommand, which loads attendance records from a CSV, xlsx or xls file
 * into the database. runImport checks the arguments into an ImportRequest and opens the database
 * read-write. It loads the legend from the database and hands everything to importAttendance, with
 * a callback that takes a backup copy before the first record is written. The outcome is reported
 * in a fixed order: up to kShownErrors issue lines, a count of the rest, then a refusal for file
 * errors or unknown names, the dry-run counts, or the stored counts. Database engine messages are
 * collected through an error sink so that a failed store can show the last one.
 */
#include "cli/importcommand.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "calendar/daykeys.h"
#include "import/attendanceimport.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Error lines written before the rest are only counted.
constexpr qsizetype kShownErrors = 20;

// Returns ExitUsage for bad arguments, ExitFailure for a missing file, database trouble or errors
// in the file, and ExitSuccess otherwise.
int runImport(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "velmora::CommandLine", "从 CSV、Excel(xlsx)或 Excel 97-2003(xls)文件导入考勤记录"));
    parser.addPositionalArgument(u"FILE"_s, QCoreApplication::translate("velmora::CommandLine", "要导入的文件"));
    parser.addOption(
        {u"format"_s,
         QCoreApplication::translate("velmora::CommandLine", "文件格式:csv、xlsx 或 xls(不给时按文件扩展名)"),
         u"FORMAT"_s});
    parser.addOption({u"month"_s,
                      QCoreApplication::translate("velmora::CommandLine", "月表的月份(文件标题行没有写月份时)"),
                      u"YYYY-MM"_s});
    parser.addOption(
        {u"dry-run"_s, QCoreApplication::translate("velmora::CommandLine", "只检查并统计,不写入任何记录")});
    parser.addOption(
        {u"on-conflict"_s,
         QCoreApplication::translate("velmora::CommandLine", "已标记为其他状态的日子:skip 跳过(默认)或 replace 替换"),
         u"RULE"_s});
    parser.addOption({u"add-names"_s, QCoreApplication::translate("velmora::CommandLine", "把名单中没有的人加入名单")});
    addDatabaseOption(parser);
    if (const std::optional<int> early = parseArguments(parser, u"import"_s, arguments, console))
        return *early;

    // Exactly one FILE is accepted; with more, the first surplus argument is named in the error.
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "缺少要导入的文件,见 velmora import --help"));
    if (files.size() > 1)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "多余的参数 %1,见 velmora import --help")
                        .arg(files.at(1)));
    ImportRequest request;
    // Made absolute so the extension-based format guess and the not-found message work on a full
    // path.
    request.path = QFileInfo(files.first()).absoluteFilePath();
    // An explicit --format wins over the extension. The two failures have separate messages, so a
    // bad --format value is named, while an unrecognised extension asks the user to add --format.
    const std::optional<SheetFormat> format =
        parser.isSet(u"format"_s) ? sheetFormatOf(parser.value(u"format"_s)) : sheetFormatOfPath(request.path);
    if (!format) {
        if (parser.isSet(u"format"_s))
            return fail(
                console, ExitUsage,
                QCoreApplication::translate("velmora::CommandLine", "未知格式 %1,--format 只能是 csv、xlsx 或 xls")
                    .arg(parser.value(u"format"_s)));
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "看不出文件格式,请加 --format csv、xlsx 或 xls"));
    }
    request.format = *format;
    if (parser.isSet(u"month"_s)) {
        const QString text = parser.value(u"month"_s);
        // An unparseable month becomes an invalid QDate, which the next check turns into a usage
        // error.
        request.month = readIsoMonth(text).value_or(QDate());
        if (!request.month.isValid())
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "月份 %1 不对,应写成 YYYY-MM").arg(text));
    }
    if (parser.isSet(u"on-conflict"_s)) {
        const QString rule = parser.value(u"on-conflict"_s);
        if (rule != u"skip"_s && rule != u"replace"_s)
            return fail(
                console, ExitUsage,
                QCoreApplication::translate("velmora::CommandLine", "--on-conflict 只能是 skip 或 replace,不是 %1")
                    .arg(rule));
        // Only the exact words skip and replace are accepted; without --on-conflict, replaceMarked
        // is not set here.
        request.replaceMarked = rule == u"replace"_s;
    }
    request.dryRun = parser.isSet(u"dry-run"_s);
    request.addNames = parser.isSet(u"add-names"_s);
    // Checked before the database is opened, so a missing file fails without touching the
    // database.
    if (!QFileInfo(request.path).isFile())
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "找不到文件 %1")
                        .arg(QDir::toNativeSeparators(request.path)));

    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    // Read-write access was asked for, yet the opened database can still be read-only; the import
    // is then refused, dry run included.
    if (database.isReadOnly())
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "数据库文件只能读,不能导入"));
    QStringList engineErrors;
    // Collects every engine message. Only the last one is used, and only when the outcome reports
    // that nothing was stored.
    database.setErrorSink([&engineErrors](const QString& message) { engineErrors << message; });
    Legend legend;
    // The legend is loaded from the database's own rows, so statuses are interpreted the way this
    // database's legend defines them.
    applyLegendRows(database, legend);

    const QString databasePath = databasePathFor(parser, context);
    // The callback reads the database key from Velmora.ini in the database file's folder. It
    // returns true only when a key is found and takeBackup yields a non-empty result; otherwise it
    // returns false with error filled in.
    const ImportOutcome outcome = importAttendance(database, legend, request, [&](QString* error) {
        // A copy of the file as it was, before the first record is written.
        const Settings settings(QFileInfo(databasePath).absolutePath() + u"/Velmora.ini"_s);
        const SystemClock clock;
        const std::optional<QString> key = settings.databaseKey(error);
        return key && !takeBackup(database, *key, backupFolderFor(settings, databasePath), clock, error).isEmpty();
    });
    // failure is a whole-import failure and ends the command before any counts or issues are
    // shown.
    if (!outcome.failure.isEmpty())
        return fail(console, ExitFailure, outcome.failure);

    // Bounded by both kShownErrors and the list size. For example, errorCount 27 prints 20 issue
    // lines and then one line counting the other 7.
    for (qsizetype i = 0; i < std::min(kShownErrors, outcome.errors.size()); ++i) {
        const ImportIssue& issue = outcome.errors.at(i);
        console.err << u"velmora: "_s << issue.place << u": "_s << issue.reason << Qt::endl;
    }
    if (outcome.errorCount > kShownErrors)
        console.err << u"velmora: "_s
                    << QCoreApplication::translate("velmora::CommandLine", "另有 %1 处错误")
                           .arg(outcome.errorCount - kShownErrors)
                    << Qt::endl;
    // Built once and shared by the dry-run and stored messages.
    const QString counts = QCoreApplication::translate("velmora::CommandLine",
                                                       "新增 %1 天,替换 %2 天,跳过 %3 天(已标记为其他状态),不变 %4 天")
                               .arg(outcome.added)
                               .arg(outcome.replaced)
                               .arg(outcome.skipped)
                               .arg(outcome.unchanged);
    // Any error in the file refuses the whole import, dry run included, after the issues have been
    // printed.
    if (outcome.errorCount > 0)
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "文件有 %1 处错误,没有导入任何记录")
                        .arg(outcome.errorCount));
    // Names missing from the roster refuse the import unless --add-names is given; with it, they
    // are reported below as added, or as to be added on a dry run.
    if (!outcome.unknownNames.isEmpty() && !request.addNames)
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "名单中没有 %1;加上 --add-names 把他们加入名单,没有导入任何记录")
                        .arg(outcome.unknownNames.join(QCoreApplication::translate("velmora::CommandLine", "、"))));
    // A dry run returns here, so outcome.stored is never consulted for it.
    if (request.dryRun) {
        console.out << QCoreApplication::translate("velmora::CommandLine", "试导入(没有写入):%1").arg(counts)
                    << Qt::endl;
        if (!outcome.unknownNames.isEmpty())
            console.out << QCoreApplication::translate("velmora::CommandLine", "将加入名单:%1")
                               .arg(
                                   outcome.unknownNames.join(QCoreApplication::translate("velmora::CommandLine", "、")))
                        << Qt::endl;
        return ExitSuccess;
    }
    // If nothing was stored and the engine sent no message, a generic "nothing was written" text
    // is shown instead.
    if (!outcome.stored)
        return fail(console, ExitFailure,
                    engineErrors.isEmpty()
                        ? QCoreApplication::translate("velmora::CommandLine", "导入失败,没有写入任何记录")
                        : engineErrors.constLast());
    console.out << QCoreApplication::translate("velmora::CommandLine", "已导入:%1").arg(counts) << Qt::endl;
    if (!outcome.unknownNames.isEmpty())
        console.out << QCoreApplication::translate("velmora::CommandLine", "已加入名单:%1")
                           .arg(outcome.unknownNames.join(QCoreApplication::translate("velmora::CommandLine", "、")))
                    << Qt::endl;
    return ExitSuccess;
}

} // namespace

Subcommand importCommand()
{
    return {u"import"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "从 CSV、Excel(xlsx、xls)文件导入考勤记录")),
            runImport};
}

} // namespace velmora::cli
