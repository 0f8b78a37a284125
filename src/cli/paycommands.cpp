#include "cli/paycommands.h"

#include "base/atomicfile.h"
#include "export/payexport.h"

#include "pay/money.h"
#include "pay/paystatement.h"
#include "pay/paystore.h"
#include "roster/namelist.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// People are known by the roster; a name that is not in it is a mistyped one.
bool isRosterName(Database& database, const QString& name)
{
    return namesOf(readNameList(database)).contains(name);
}

QString unknownPersonMessage(const QString& name)
{
    QString shown = name;
    shown.replace(u'\r', u'?').replace(u'\n', u'?');
    return QCoreApplication::translate("velmora::CommandLine", "名单中没有 %1").arg(shown);
}

int runWage(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(u"set"_s, QCoreApplication::translate("velmora::CommandLine", "设置月工资"), u"set"_s);
    parser.addPositionalArgument(u"NAME"_s, QCoreApplication::translate("velmora::CommandLine", "名单中的姓名"));
    parser.addPositionalArgument(
        u"AMOUNT"_s,
        QCoreApplication::translate("velmora::CommandLine", "月工资,单位元,最多两位小数,例如 5000 或 4850.50"));
    parser.addOption(
        {u"from"_s, QCoreApplication::translate("velmora::CommandLine", "从这个月起适用(YYYY-MM)"), u"YYYY-MM"_s});
    addDatabaseOption(parser);
    if (const std::optional<int> early = parseArguments(parser, u"wage"_s, arguments, console))
        return *early;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || positional.first() != u"set"_s)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "用法: velmora wage set 姓名 金额 --from YYYY-MM"));
    if (positional.size() != 3)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "wage set 需要姓名和金额两个参数,见 velmora wage --help"));
    const QString name = positional.at(1);
    const std::optional<qint64> fen = pay::parseHundredths(positional.at(2), false, pay::kMaxMoneyFen);
    if (!fen)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine",
                                        "金额应为不带符号的元数,最多两位小数,不超过 10000000,例如 5000 或 4850.50"));
    if (!parser.isSet(u"from"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "缺少 --from YYYY-MM(从哪个月起适用)"));
    const std::optional<QDate> month = pay::parseMonth(parser.value(u"from"_s));
    if (!month)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--from 的月份应写成 YYYY-MM,例如 2026-05"));

    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    if (!isRosterName(database, name))
        return fail(console, ExitUsage, unknownPersonMessage(name));
    if (!pay::writeWage(database, name, {*month, *fen}))
        return fail(console, ExitFailure, QCoreApplication::translate("velmora::CommandLine", "工资无法写入数据库"));
    console.out << QCoreApplication::translate("velmora::CommandLine", "已设置 %1 从 %2 起的月工资 %3 元")
                       .arg(name, pay::monthText(*month), pay::formatHundredths(*fen))
                << Qt::endl;
    return ExitSuccess;
}

// Writes the statement to a file in the chosen format; the file appears whole or not at all.
ExportOutcome writeStatementFile(const pay::PayStatement& statement, const QString& format, const QString& path)
{
    if (std::optional<ExportOutcome> refused = refusedOutput(path))
        return *refused;
    if (format == u"text"_s) {
        ExportOutcome outcome;
        QString error;
        if (writeFileWhole(path, pay::statementText(statement).toUtf8(), &error))
            outcome.status = ExportOutcome::Written;
        else
            outcome.error = cannotWriteMessage(path, error);
        return outcome;
    }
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
    if (const std::optional<int> early = parseArguments(parser, u"pay"_s, arguments, console))
        return *early;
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
    const QString format = parser.value(u"format"_s);
    if (format != u"text"_s && format != u"csv"_s && format != u"xlsx"_s && format != u"pdf"_s)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "--format 只能是 text、csv、xlsx 或 pdf"));
    // "-" is standard output, as no --output is.
    const QString output = isStandardOutput(parser.value(u"output"_s)) ? QString() : parser.value(u"output"_s);
    if (isStandardOutput(parser.value(u"output"_s)) && (format == u"xlsx"_s || format == u"pdf"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "%1 格式不能写到标准输出,请用 --output 给出文件名")
                        .arg(format));
    if (parser.isSet(u"output"_s) && parser.value(u"output"_s).isEmpty())
        return fail(console, ExitUsage, QCoreApplication::translate("velmora::CommandLine", "--output 的文件名是空的"));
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
    const pay::PayStatement statement = pay::payStatementFor(database, name, *month, pay::storedCaptions(database));
    if (output.isEmpty()) {
        console.out << (format == u"csv"_s ? pay::statementCsv(statement) : pay::statementText(statement));
        console.out.flush();
        return ExitSuccess;
    }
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
                                                "设置某人从某月起的月工资: wage set 姓名 金额 --from YYYY-MM")),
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
