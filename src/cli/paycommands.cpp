/*
 * Implements the "wage" and "pay" subcommands. runWage parses one shared option set and dispatches
 * on the action word to wageSet, wageList or wageRemove. These store, list and delete a person's
 * monthly wage and rest-day rule, each keyed by the month it applies from. runPay builds a pay
 * statement for one roster name and one month. It writes the statement as text or CSV to standard
 * output or, through writeStatementFile, as text, CSV, xlsx or pdf to a file. Each command that
 * takes a name checks it against the roster read from the database, and returns ExitUsage for
 * malformed arguments and ExitFailure for missing data or failed writes.
 */
#include "cli/paycommands.h"

#include "base/atomicfile.h"
#include "pay/payexport.h"

#include "pay/money.h"
#include "pay/paystatement.h"
#include "pay/paystore.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/restdaystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// People are known by the roster; a name that is not in it is a mistyped one.
bool isRosterName(Database& database, const QString& name)
{
    // QStringList::contains compares case-sensitively, so a name must match the roster's spelling
    // exactly.
    return namesOf(readNameList(database)).contains(name);
}

QString unknownPersonMessage(const QString& name)
{
    // Carriage returns and line feeds become '?' so a name typed with line breaks cannot split the
    // one-line error.
    QString shown = name;
    shown.replace(u'\r', u'?').replace(u'\n', u'?');
    return QCoreApplication::translate("velmora::CommandLine", "名单中没有 %1").arg(shown);
}

QString wageUsage()
{
    return QCoreApplication::translate("velmora::CommandLine",
                                       "用法: velmora wage set 姓名 金额 --from YYYY-MM [--rest-days N] [--rest-status 1-8]"
                                       " | wage list [--person 姓名] | wage remove 姓名 --from YYYY-MM");
}

// Returns the parsed --from month, or nothing after writing a usage error and storing its exit
// code in *code, which the caller then returns. A missing option and a malformed value get
// different messages.
std::optional<QDate> fromMonth(const QCommandLineParser& parser, Console& console, int* code)
{
    if (!parser.isSet(u"from"_s)) {
        *code = fail(console, ExitUsage,
                     QCoreApplication::translate("velmora::CommandLine", "缺少 --from YYYY-MM(从哪个月起适用)"));
        return std::nullopt;
    }
    const std::optional<QDate> month = pay::parseMonth(parser.value(u"from"_s));
    if (!month)
        *code = fail(console, ExitUsage,
                     QCoreApplication::translate("velmora::CommandLine", "--from 的月份应写成 YYYY-MM,例如 2026-05"));
    return month;
}

// A small whole number from 0 (or 1) up to `most`; nothing for any other text.
std::optional<int> smallNumber(const QString& text, int least, int most)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // The text is refused when it starts with '+' or holds a space, whatever toInt made of it. For
    // example, with least 0 and most 31, "4" gives 4, while "+4" and "32" give nothing.
    if (!ok || value < least || value > most || text.startsWith(u'+') || text.contains(u' '))
        return std::nullopt;
    return value;
}

int wageSet(const QStringList& positional, const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    // positional[0] is "set", so three entries means a name followed by an amount.
    if (positional.size() != 3)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "wage set 需要姓名和金额两个参数,见 velmora wage --help"));
    const QString name = positional.at(1);
    const QString amount = positional.at(2);
    // A minus sign followed by an otherwise valid amount gets its own "cannot be negative"
    // message; any other unparseable text gets the general format message below.
    if (amount.startsWith(u'-') && pay::parseHundredths(amount.mid(1), false, pay::kMaxMoneyFen))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "金额不能是负数: %1").arg(amount));
    // Parsed into an integer amount no larger than pay::kMaxMoneyFen; this value is both stored
    // and printed.
    const std::optional<qint64> fen = pay::parseHundredths(amount, false, pay::kMaxMoneyFen);
    if (!fen)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine",
                                        "金额应为不带符号的元数,最多两位小数,不超过 10000000,例如 5000 或 4850.50"));
    int code = ExitSuccess;
    const std::optional<QDate> month = fromMonth(parser, console, &code);
    if (!month)
        return code;
    std::optional<int> restDays;
    if (parser.isSet(u"rest-days"_s)) {
        // Optional; when given it must be a whole number from 0 to kMaxRestDays.
        restDays = smallNumber(parser.value(u"rest-days"_s), 0, kMaxRestDays);
        if (!restDays)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--rest-days 应为 0 到 31 的整数,例如 4"));
    }
    // kDefaultRestStatus applies whenever --rest-days is given without --rest-status.
    int restStatus = kDefaultRestStatus;
    if (parser.isSet(u"rest-status"_s)) {
        const std::optional<int> status = smallNumber(parser.value(u"rest-status"_s), 1, pay::kStatusCount);
        if (!status)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--rest-status 应为状态编号 1 到 8"));
        // --rest-status is stored only inside the rest-day rule that --rest-days writes, so on its
        // own it is refused.
        if (!restDays)
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--rest-status 要和 --rest-days 一起给出"));
        restStatus = *status;
    }

    Database database;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    // Checked only after the database opens, since the roster lives in it; an unknown name is a
    // usage error.
    if (!isRosterName(database, name))
        return fail(console, ExitUsage, unknownPersonMessage(name));
    // The wage and its rest days are stored together or not at all.
    const bool stored = database.writeTransaction([&] {
        // Without --rest-days only the wage is written, and any existing rest-day rule for the
        // person is left as it is.
        return pay::writeWage(database, name, {*month, *fen}) &&
               (!restDays || writeRestDayRule(database, name, {*month, *restDays, restStatus}));
    });
    if (!stored)
        return fail(console, ExitFailure, QCoreApplication::translate("velmora::CommandLine", "工资无法写入数据库"));
    console.out << QCoreApplication::translate("velmora::CommandLine", "已设置 %1 从 %2 起的月工资 %3 元")
                       .arg(name, pay::monthText(*month), pay::formatHundredths(*fen));
    if (restDays)
        console.out << QCoreApplication::translate("velmora::CommandLine", ",每月月休 %1 天(%2)")
                           .arg(QString::number(*restDays), pay::storedCaptions(database)[size_t(restStatus - 1)]);
    console.out << Qt::endl;
    return ExitSuccess;
}

// One line per wage: "小张 2026-11 起 5000.00 元/月 月休 4 天(休假)", people in
// roster order, months oldest first; a rest-day rule of a month without a wage
// has a line of its own.
int wageList(const QStringList& positional, const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    if (positional.size() != 1)
        return fail(console, ExitUsage, wageUsage());
    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadOnly, database, &code))
        return code;
    // Roster order decides the order of people in the listing.
    QStringList names = namesOf(readNameList(database));
    if (parser.isSet(u"person"_s)) {
        const QString person = parser.value(u"person"_s);
        if (!names.contains(person))
            return fail(console, ExitUsage, unknownPersonMessage(person));
        // --person narrows the listing to one name; an unknown name is a usage error rather than
        // empty output.
        names = {person};
    }
    const pay::Captions captions = pay::storedCaptions(database);
    for (const QString& name : std::as_const(names)) {
        const QList<pay::Wage> wages = pay::readWages(database, name);
        const QList<RestDayRule> rests = readRestDayRules(database, name);
        QList<QDate> months;
        for (const pay::Wage& wage : wages)
            months << wage.fromMonth;
        // Rest-rule months are added only when no wage starts in the same month, so a month with
        // only a rest rule still gets its own line.
        for (const RestDayRule& rest : rests) {
            if (!months.contains(rest.fromMonth))
                months << rest.fromMonth;
        }
        std::sort(months.begin(), months.end());
        QString shownName = name;
        shownName.replace(u'\r', u'?').replace(u'\n', u'?');
        for (const QDate& month : std::as_const(months)) {
            QString line = shownName + u' ' +
                           QCoreApplication::translate("velmora::CommandLine", "%1 起").arg(pay::monthText(month));
            // A line gathers every wage and every rest rule starting in that month, amounts first
            // and rest days after.
            for (const pay::Wage& wage : wages) {
                if (wage.fromMonth == month)
                    line += u' ' + QCoreApplication::translate("velmora::CommandLine", "%1 元/月")
                                       .arg(pay::formatHundredths(wage.fen));
            }
            for (const RestDayRule& rest : rests) {
                if (rest.fromMonth == month)
                    line += u' ' + QCoreApplication::translate("velmora::CommandLine", "月休 %1 天(%2)")
                                       .arg(QString::number(rest.allowedDays), captions[size_t(rest.restStatus - 1)]);
            }
            // Lines end with '\n' and are not flushed one by one; the single flush after the loop
            // writes them all.
            console.out << line << u'\n';
        }
    }
    console.out.flush();
    return ExitSuccess;
}

int wageRemove(const QStringList& positional, const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    if (positional.size() != 2)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "wage remove 需要一个姓名,见 velmora wage --help"));
    const QString name = positional.at(1);
    int code = ExitSuccess;
    const std::optional<QDate> month = fromMonth(parser, console, &code);
    if (!month)
        return code;
    Database database;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    if (!isRosterName(database, name))
        return fail(console, ExitUsage, unknownPersonMessage(name));
    const QList<pay::Wage> wages = pay::readWages(database, name);
    // Only records starting exactly at --from are targeted. If neither a wage nor a rest rule
    // starts there, the command fails without writing.
    const bool hasWage =
        std::any_of(wages.cbegin(), wages.cend(), [&](const pay::Wage& wage) { return wage.fromMonth == *month; });
    const QList<RestDayRule> rests = readRestDayRules(database, name);
    const bool hasRest =
        std::any_of(rests.cbegin(), rests.cend(), [&](const RestDayRule& rest) { return rest.fromMonth == *month; });
    if (!hasWage && !hasRest)
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "%1 没有从 %2 起的工资,没有删除任何内容")
                        .arg(name, pay::monthText(*month)));
    // Each part is removed only if it exists, inside one transaction, so a failure of either
    // removal reports failure and nothing is deleted.
    const bool removed = database.writeTransaction([&] {
        return (!hasWage || pay::removeWage(database, name, *month)) &&
               (!hasRest || removeRestDayRule(database, name, *month));
    });
    if (!removed)
        return fail(console, ExitFailure, QCoreApplication::translate("velmora::CommandLine", "工资无法从数据库删除"));
    console.out << QCoreApplication::translate("velmora::CommandLine", "已删除 %1 从 %2 起的工资")
                       .arg(name, pay::monthText(*month))
                << Qt::endl;
    return ExitSuccess;
}

int runWage(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"set|list|remove"_s,
        QCoreApplication::translate("velmora::CommandLine", "set 设置月工资,list 列出工资,remove 删除某月起的工资"),
        u"set|list|remove"_s);
    parser.addPositionalArgument(u"NAME"_s, QCoreApplication::translate("velmora::CommandLine", "名单中的姓名"));
    parser.addPositionalArgument(
        u"AMOUNT"_s,
        QCoreApplication::translate("velmora::CommandLine", "月工资,单位元,最多两位小数,例如 5000 或 4850.50"));
    parser.addOption(
        {u"from"_s, QCoreApplication::translate("velmora::CommandLine", "从这个月起适用(YYYY-MM)"), u"YYYY-MM"_s});
    parser.addOption({u"rest-days"_s,
                      QCoreApplication::translate("velmora::CommandLine", "set: 每月月休天数(0 到 31),未休的按工资设置计酬"),
                      u"N"_s});
    parser.addOption({u"rest-status"_s,
                      QCoreApplication::translate("velmora::CommandLine", "set: 算作月休的状态编号(默认 2,休假)"),
                      u"1-8"_s});
    parser.addOption(
        {u"person"_s, QCoreApplication::translate("velmora::CommandLine", "list: 只列出这个人"), u"NAME"_s});
    addDatabaseOption(parser);
    if (const std::optional<int> early = parseArguments(parser, u"wage"_s, arguments, console))
        return *early;

    const QStringList positional = parser.positionalArguments();
    // value(0) is empty when no positional was given, which falls through to the usage error.
    const QString action = positional.value(0);
    if (action == u"set"_s)
        return wageSet(positional, parser, context);
    if (action == u"list"_s)
        return wageList(positional, parser, context);
    if (action == u"remove"_s)
        return wageRemove(positional, parser, context);
    return fail(console, ExitUsage, wageUsage());
}

// Writes the statement to a file in the chosen format; the file appears whole or not at all.
ExportOutcome writeStatementFile(const pay::PayStatement& statement, const QString& format, const QString& path)
{
    // refusedOutput can turn down the path before anything is written; its outcome is returned
    // unchanged.
    if (std::optional<ExportOutcome> refused = refusedOutput(path))
        return *refused;
    // Text is written through writeFileWhole as UTF-8; a write error becomes the outcome's message
    // and status is left unset.
    if (format == u"text"_s) {
        ExportOutcome outcome;
        QString error;
        if (writeFileWhole(path, pay::statementText(statement).toUtf8(), &error))
            outcome.status = ExportOutcome::Written;
        else
            outcome.error = cannotWriteMessage(path, error);
        return outcome;
    }
    // Dereferenced without a check, which relies on runPay admitting only csv, xlsx or pdf besides
    // text.
    return writePayStatement(statement, *exportFormatOf(format), path);
}

int runPay(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addOption({u"person"_s, QCoreApplication::translate("velmora::CommandLine", "名单中的姓名"), u"NAME"_s});
    parser.addOption({u"month"_s, QCoreApplication::translate("velmora::CommandLine", "月份(YYYY-MM)"), u"YYYY-MM"_s});
    parser.addOption({u"format"_s,
                      QCoreApplication::translate("velmora::CommandLine",
                                                  "输出格式: text(默认)、csv、xlsx 或 pdf;xlsx 和 pdf 须给出 --output"),
                      u"FORMAT"_s, u"text"_s});
    parser.addOption(
        {u"output"_s,
         QCoreApplication::translate("velmora::CommandLine",
                                     "写入这个文件(已有的文件在写完后被替换);不给或给 - 时 text 和 csv 输出到标准输出"),
         u"FILE"_s});
    addDatabaseOption(parser);
    if (const std::optional<int> early =
            parseArguments(parser, u"pay"_s, arguments, console, {}, {u"person"_s, u"month"_s}))
        return *early;
    // pay takes options only; any positional is named in a usage error.
    if (!parser.positionalArguments().isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "多余的参数 %1,见 velmora pay --help")
                        .arg(parser.positionalArguments().first()));
    if (!parser.isSet(u"person"_s) || !parser.isSet(u"month"_s))
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine",
                                        "用法: velmora pay --person 姓名 --month YYYY-MM [--format text|csv|xlsx|pdf] "
                                        "[--output 文件]"));
    // Defaults to "text" when --format is absent; only the four listed names pass the check below.
    const QString format = parser.value(u"format"_s);
    if (format != u"text"_s && format != u"csv"_s && format != u"xlsx"_s && format != u"pdf"_s)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--format 只能是 text、csv、xlsx 或 pdf"));
    // "-" is standard output, as no --output is.
    const QString output = isStandardOutput(parser.value(u"output"_s)) ? QString() : parser.value(u"output"_s);
    // xlsx and pdf are binary files, so "-" is refused for them before the database is opened.
    if (isStandardOutput(parser.value(u"output"_s)) && (format == u"xlsx"_s || format == u"pdf"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "%1 格式不能写到标准输出,请用 --output 给出文件名")
                        .arg(format));
    // An explicitly empty --output value is refused with its own message.
    if (parser.isSet(u"output"_s) && parser.value(u"output"_s).isEmpty())
        return fail(console, ExitUsage, QCoreApplication::translate("velmora::CommandLine", "--output 的文件名是空的"));
    // xlsx and pdf need a file, so leaving out --output is refused for them, as "-" is above.
    if (output.isEmpty() && (format == u"xlsx"_s || format == u"pdf"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "%1 格式要写入文件,请用 --output 给出文件名")
                        .arg(format));
    const std::optional<QDate> month = pay::parseMonth(parser.value(u"month"_s));
    if (!month)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--month 的月份应写成 YYYY-MM,例如 2026-05"));
    const QString name = parser.value(u"person"_s);

    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadOnly, database, &code))
        return code;
    if (!isRosterName(database, name))
        return fail(console, ExitUsage, unknownPersonMessage(name));
    // The statement uses the captions stored in the database, so status names match this
    // database's legend.
    const pay::PayStatement statement = pay::payStatementFor(database, name, *month, pay::storedCaptions(database));
    // A month without a wage (or with values that cannot be paid from) has no
    // statement to give: a script must not take the counts for one.
    if (!statement.hasAmounts())
        return fail(console, ExitFailure, pay::noWageMessage(statement));
    // With no file, text or CSV goes to standard output, followed by an explicit flush.
    if (output.isEmpty()) {
        console.out << (format == u"csv"_s ? pay::statementCsv(statement) : pay::statementText(statement));
        console.out.flush();
        return ExitSuccess;
    }
    // The absolute path is used for writing, while the success line shows the path as typed, with
    // native separators.
    const QString path = QFileInfo(output).absoluteFilePath();
    const ExportOutcome outcome = writeStatementFile(statement, format, path);
    if (!outcome.written())
        return fail(console, ExitFailure, outcome.error);
    console.out << QCoreApplication::translate("velmora::CommandLine", "已把工资单写入 %1")
                       .arg(QDir::toNativeSeparators(output))
                << Qt::endl;
    return ExitSuccess;
}

} // namespace

Subcommand wageSubcommand()
{
    return {u"wage"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine",
                                                "月工资和月休: wage set 姓名 金额 --from YYYY-MM [--rest-days N]、"
                                                "wage list [--person 姓名]、wage remove 姓名 --from YYYY-MM")),
            runWage};
}

Subcommand paySubcommand()
{
    return {u"pay"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine",
                                                "某人某月的工资单: pay --person 姓名 --month YYYY-MM "
                                                "[--format text|csv|xlsx|pdf] [--output 文件]")),
            runPay};
}

} // namespace velmora::cli
