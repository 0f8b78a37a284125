/*
 * Implements the "mark" subcommand, which sets or clears one person's status on one day and can
 * store a note with it. runMark parses NAME, date, STATUS|clear and --note into a MarkRequest,
 * opens the database read-write with an error sink, and calls markOneDay. markOneDay resolves the
 * roster spelling of the name, loads the legend from the database and turns the status argument
 * into a number with statusOfArgument. It then writes the mark and the note in one write
 * transaction. The returned exit code and message decide what runMark prints and returns.
 */
#include "cli/markcommand.h"

#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/dayrecords.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Compared exactly, so any other spelling such as "Clear" is treated as a status and looked up
// among the captions.
const QString kClear = u"clear"_s;

// The status a STATUS argument names: its number, 1 to 8, or a caption of the
// legend, matched exactly, else without regard to letter case. Nothing when it
// names none.
std::optional<int> statusOfArgument(const QString& text, const Legend& legend)
{
    // Digits 1 to 8 are tried before captions, so a caption spelled as one of those digits is
    // never matched by name.
    static const QRegularExpression number(u"^[1-8]$"_s);
    if (number.match(text).hasMatch())
        return text.toInt();
    // The case-sensitive pass covers every status first, so an exact caption wins over an earlier
    // status whose caption differs only in case.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int status = 1; status <= Legend::kStatusCount; ++status) {
            if (legend.captionOfStatus(status).compare(text, sensitivity) == 0)
                return status;
        }
    }
    return std::nullopt;
}

// Every status as "number caption", joined with the translated list separator, for the
// unknown-status message.
QString legendCaptions(const Legend& legend)
{
    QStringList captions;
    for (int status = 1; status <= Legend::kStatusCount; ++status)
        captions << u"%1 %2"_s.arg(status).arg(legend.captionOfStatus(status));
    return captions.join(QCoreApplication::translate("velmora::CommandLine", "、"));
}

// The stored time is computed from the day key alone, not from the clock.
QString recordTimeText(const QString& dayKey)
{
    return recordTimeOfKey(dayKey).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

int runMark(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(u"NAME"_s, QCoreApplication::translate("velmora::CommandLine", "名单上的姓名"));
    parser.addPositionalArgument(u"YYYY-MM-DD"_s, QCoreApplication::translate("velmora::CommandLine", "要标记的日子"));
    parser.addPositionalArgument(
        u"STATUS|clear"_s,
        QCoreApplication::translate("velmora::CommandLine",
                                    "状态:1–8 或图例中的名称;clear 清空颜色(连同备注,与“清空颜色”一样)"));
    parser.addOption(
        {u"note"_s,
         QCoreApplication::translate("velmora::CommandLine", "同时把这段文字存为这一天的备注(给空文字即删去备注)"),
         u"TEXT"_s});
    addDatabaseOption(parser);
    if (const std::optional<int> early = parseArguments(parser, u"mark"_s, arguments, console))
        return *early;

    const QStringList values = parser.positionalArguments();
    // Exactly three positionals are required; the first surplus one is named in the error.
    if (values.size() < 3)
        return fail(console, ExitUsage,
                    QCoreApplication::translate(
                        "velmora::CommandLine",
                        "缺少参数,应写成 velmora mark 姓名 YYYY-MM-DD 状态|clear,见 velmora mark --help"));
    if (values.size() > 3)
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "多余的参数 %1,见 velmora mark --help")
                        .arg(values.at(3)));
    MarkRequest request;
    request.name = values.at(0);
    // A name of only spaces is refused here; otherwise the name is kept as typed and matched
    // against the roster in markOneDay.
    if (request.name.trimmed().isEmpty())
        return fail(console, ExitUsage, QCoreApplication::translate("velmora::CommandLine", "姓名是空的"));
    const std::optional<QDate> day = readIsoDate(values.at(1));
    if (!day)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "日期 %1 不对,应写成 YYYY-MM-DD").arg(values.at(1)));
    request.day = *day;
    request.status = values.at(2);
    // An empty --note value still sets note, which is distinct from no note; the option's help
    // describes this as deleting the day's note.
    if (parser.isSet(u"note"_s))
        request.note = parser.value(u"note"_s);

    Database database;
    int code = ExitSuccess;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    QStringList engineErrors;
    database.setErrorSink([&engineErrors](const QString& message) { engineErrors << message; });
    const MarkOutcome outcome = markOneDay(database, request);
    if (outcome.exitCode != ExitSuccess) {
        // An engine message, when there is one, replaces the outcome's own text, and newlines
        // become spaces so the error stays on one line.
        const QString reason = engineErrors.isEmpty() ? outcome.message : engineErrors.constLast();
        return fail(console, outcome.exitCode, QString(reason).replace(u'\n', u' '));
    }
    console.out << outcome.message << Qt::endl;
    return ExitSuccess;
}

} // namespace

MarkOutcome markOneDay(Database& database, const MarkRequest& request)
{
    // Checked before the roster is read, so a read-only file fails the same way for any name.
    if (database.isReadOnly())
        return {ExitFailure, QCoreApplication::translate("velmora::CommandLine", "数据库文件只能读,不能标记")};
    // The roster's spelling, not the typed text, is what gets written and shown in the success
    // line.
    const std::optional<QString> name = rosterSpellingOf(namesOf(readNameList(database)), request.name);
    if (!name)
        return {ExitFailure,
                QCoreApplication::translate("velmora::CommandLine", "名单中没有 %1,没有标记(请先把这个人加入名单)")
                    .arg(request.name)};

    Legend legend;
    applyLegendRows(database, legend);
    // Only the exact word "clear" clears; everything else must resolve to a status, or the result
    // is a usage error listing the legend.
    const bool clearing = request.status == kClear;
    std::optional<int> status;
    if (!clearing) {
        status = statusOfArgument(request.status, legend);
        if (!status)
            return {ExitUsage, QCoreApplication::translate("velmora::CommandLine",
                                                           "状态 %1 不对,应为 1–8、clear 或图例中的名称:%2")
                                   .arg(request.status, legendCaptions(legend))};
    }

    const QString dayKey = dayKeyOf(request.day);
    // writeTransaction takes the lambda's result. If the mark or the note write returns false,
    // committed is false and the message states that nothing was written.
    const bool committed = database.writeTransaction([&] {
        // A mark keeps the day's note, as the popup's coloured labels do; a clear
        // is the popup's "清空颜色".
        const bool marked =
            clearing ? markDay(database, *name, dayKey, noStatusColour(), legend)
                     : writeDayStatus(database, *name, dayKey, QString::number(*status), recordTimeText(dayKey), false);
        // The note is written only after a successful mark, and only when --note was given.
        return marked &&
               (!request.note || writeDayNote(database, *name, dayKey, *request.note, recordTimeText(dayKey)));
    });
    if (!committed)
        return {ExitFailure, QCoreApplication::translate("velmora::CommandLine", "标记失败,没有写入")};

    const QString date = request.day.toString(u"yyyy-MM-dd"_s);
    // The success line shows the roster spelling and, for a mark, the legend caption of the chosen
    // status.
    QString line = clearing
                       ? QCoreApplication::translate("velmora::CommandLine", "已清空 %1 %2 的颜色").arg(*name, date)
                       : QCoreApplication::translate("velmora::CommandLine", "已标记 %1 %2:%3")
                             .arg(*name, date, legend.captionOfStatus(*status));
    if (request.note)
        line = QCoreApplication::translate("velmora::CommandLine", "%1,备注已存").arg(line);
    return {ExitSuccess, line};
}

Subcommand markCommand()
{
    return {u"mark"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "标记名单上一个人某一天的状态或备注")),
            runMark};
}

} // namespace velmora::cli
