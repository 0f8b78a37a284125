/*
 * Runs the command-line side of the program. runCommandLine handles --help and --version itself;
 * otherwise it hands the rest of the arguments to the subcommand whose name matches the first one.
 * Each subcommand builds a QCommandLineParser, adds the shared options with addDatabaseOption, and
 * calls parseArguments. For the length of that call, parseArguments installs ParserWords so that
 * Qt's own messages are translated, and it retries the parse with negative numbers moved behind
 * "--". openDatabase then chooses a server or the file through databaseServerFor, reads the key
 * from the Velmora.ini beside the file, and ends with checkAdministrator. Every failure goes
 * through fail, which writes one line and returns the exit code.
 */
#include "cli/commandline.h"

#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "backup/backupfiles.h"
#include "base/outputguard.h"
#include "base/version.h"
#include "store/database.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTranslator>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Builds the top-level help in the order of subcommands(). Each summary is stored as the
// untranslated source text and translated here, so the listing follows the interface language in
// force when it is shown.
QString programHelp()
{
    QString text =
        QCoreApplication::translate("velmora::CommandLine", "用法: velmora [子命令 [选项...]]\n"
                                                            "不带参数时打开程序窗口;带子命令时不开窗口,做完即退出。\n\n"
                                                            "子命令:\n");
    // leftJustified(10) pads each name to ten columns so the summaries line up. A longer name is
    // not cut; it only pushes its own summary to the right.
    for (const Subcommand& command : subcommands())
        text += u"  %1  %2\n"_s.arg(
            command.name.leftJustified(10),
            QCoreApplication::translate("velmora::CommandLine", command.summary.toUtf8().constData()));
    text += QCoreApplication::translate("velmora::CommandLine",
                                        "\n  --help     显示本说明\n"
                                        "  --version  显示版本\n\n"
                                        "每个子命令的选项: velmora 子命令 --help\n"
                                        "退出码: 0 成功;1 数据库无法打开或文件无法写入;2 用法错误。\n");
    return text;
}

// Qt's option parser writes its help and its errors in English. While a
// subcommand's arguments are parsed and its help is written, its words are
// taken from here instead, in the interface's language.
class ParserWords : public QTranslator {
public:
    ParserWords()
    {
        // The keys must be the exact English source texts that Qt's parser passes to translate. A
        // key that differs by one character never matches, and that text stays in English.
        static const std::array<std::pair<const char*, const char*>, 6> words{{
            {"Usage: %1", QT_TRANSLATE_NOOP("velmora::CommandLine", "用法: %1")},
            {"[options]", QT_TRANSLATE_NOOP("velmora::CommandLine", "[选项]")},
            {"Options:", QT_TRANSLATE_NOOP("velmora::CommandLine", "选项:")},
            {"Arguments:", QT_TRANSLATE_NOOP("velmora::CommandLine", "参数:")},
            {"Missing value after '%1'.", QT_TRANSLATE_NOOP("velmora::CommandLine", "%1 后面缺少值")},
            {"Unexpected value after '%1'.", QT_TRANSLATE_NOOP("velmora::CommandLine", "%1 不带值")},
        }};
        // Looked up now: a translator is asked while the application holds its
        // translators' lock, so it must not ask the application in turn.
        for (const auto& [english, chinese] : words)
            m_words.insert(QByteArray(english), QCoreApplication::translate("velmora::CommandLine", chinese));
    }

    // The base class reports empty when no translation file is loaded. This translator loads no
    // file but still has words, so it reports that it is not empty.
    bool isEmpty() const override { return false; }

    // Answers only for the QCommandLineParser context. An empty string, for another context or an
    // unknown text, means no translation, so the source text or another translator is used.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return {};
        return m_words.value(QByteArray(sourceText));
    }

private:
    // Maps the English source text, as bytes, to the translated word; filled once in the
    // constructor.
    QHash<QByteArray, QString> m_words;
};

// Installed for as long as it lives.
class ParserWordsInstalled {
public:
    // installTranslator can refuse. m_installed records the result, so the destructor removes only
    // a translator that was actually installed.
    ParserWordsInstalled() { m_installed = QCoreApplication::installTranslator(&m_words); }
    ~ParserWordsInstalled()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_words);
    }
    // Not copyable: the application holds the address of m_words, so that object must stay where
    // it was installed.
    ParserWordsInstalled(const ParserWordsInstalled&) = delete;
    ParserWordsInstalled& operator=(const ParserWordsInstalled&) = delete;

private:
    ParserWords m_words;
    bool m_installed = false;
};

// Matches a minus sign, digits and an optional part after a dot or a comma: "-100", "-1.5", "-3,"
// and "-2,75" match; "-x1" and "-.5" do not.
bool isNegativeNumber(const QString& argument)
{
    static const QRegularExpression number(u"^-[0-9]+([.,][0-9]*)?$"_s);
    return number.match(argument).hasMatch();
}

// The arguments with every negative number ("-100") that is not an option's
// value moved behind "--", where the parser takes it as a positional argument
// rather than as the options "-1", "-0", "-0". Nothing when there is none to move.
std::optional<QStringList> negativeNumbersAsValues(const QStringList& arguments)
{
    // An argument list that already has "--" is left as typed.
    if (arguments.contains(u"--"_s))
        return std::nullopt;
    QStringList options;
    QStringList values;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // An argument that follows a long option without "=" counts as that option's value and
        // stays in place. For example, ["--to", "-3", "-7"] keeps "-3" after "--to" but moves
        // "-7", giving ["--to", "-3", "--", "-7"].
        const QString& previous = i > 0 ? arguments.at(i - 1) : QString();
        const bool optionValue = previous.startsWith(u"--"_s) && !previous.contains(u'=');
        if (isNegativeNumber(arguments.at(i)) && !optionValue)
            values << arguments.at(i);
        else
            options << arguments.at(i);
    }
    // When nothing was moved, a second parse would fail the same way, so no retry is offered.
    if (values.isEmpty())
        return std::nullopt;
    return options + QStringList{u"--"_s} + values;
}

// "-x" or "--name", as the user would type the option.
QString typedOption(const QString& name)
{
    // One-letter names get one dash and longer names two: "h" becomes "-h", and "format" becomes
    // "--format".
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// The parser's help with the subcommand's own usage line: "velmora NAME", not
// the path the program was started by.
QString subcommandHelp(const QCommandLineParser& parser, const QString& name)
{
    // The usage line of helpText starts with the application's own first argument, not with the
    // list given to parse. Only an occurrence on the first line is replaced, so the same path
    // inside an option's description further down is left alone. An empty program path replaces
    // nothing.
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype lineEnd = text.indexOf(u'\n');
    const qsizetype at = started.isEmpty() ? -1 : text.indexOf(started);
    if (at >= 0 && (lineEnd < 0 || at < lineEnd))
        text.replace(at, started.size(), u"velmora "_s + name);
    return text;
}

} // namespace

// Any argument at all, even an unknown one, selects the command line; runCommandLine then reports
// an unknown one.
bool wantsCommandLine(const QStringList& arguments)
{
    return !arguments.isEmpty();
}

bool commandMayDraw(const QStringList& arguments)
{
    // Only "mark" as the first argument is kept from drawing. An empty list gives an empty string
    // here, so it may draw.
    return arguments.value(0) != u"mark"_s;
}

int fail(Console& console, int code, const QString& message)
{
    console.err << u"velmora: "_s << message << Qt::endl;
    return code;
}

int runCommandLine(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    // Without arguments there is no subcommand to run, so this is a usage error.
    if (arguments.isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "缺少子命令,见 velmora --help"));
    const QString& first = arguments.first();
    // The word "help" is accepted besides the two options, but only in first place. A later
    // "--help" belongs to the subcommand's own parser.
    if (first == u"--help"_s || first == u"-h"_s || first == u"help"_s) {
        console.out << programHelp();
        // programHelp already ends with a newline, so the stream is only flushed rather than given
        // another endl.
        console.out.flush();
        return ExitSuccess;
    }
    if (first == u"--version"_s || first == u"-v"_s) {
        console.out << programTitle() << Qt::endl;
        return ExitSuccess;
    }
    // Names are compared exactly. The first match runs with its own name stripped from the
    // arguments.
    for (const Subcommand& command : subcommands()) {
        if (command.name == first)
            return command.run(arguments.mid(1), context);
    }
    // An unmatched word that starts with a dash gets the unknown-option message, and a bare word
    // gets the unknown-subcommand message; both exit with ExitUsage.
    if (first.startsWith(u'-'))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "未知选项 %1,见 velmora --help").arg(first));
    return fail(console, ExitUsage,
                QCoreApplication::translate("velmora::CommandLine", "未知子命令 %1,见 velmora --help").arg(first));
}

// serverToo set to false lets a command declare a --server of its own; the parser refuses a second
// option with the same name.
void addDatabaseOption(QCommandLineParser& parser, bool serverToo)
{
    parser.addOption(
        {u"database"_s,
         QCoreApplication::translate("velmora::CommandLine", "使用这个数据库文件(它的 Velmora.ini 在同一文件夹)"),
         u"FILE"_s});
    if (serverToo)
        parser.addOption({u"server"_s,
                          QCoreApplication::translate("velmora::CommandLine",
                                                      "使用 PostgreSQL 服务器上的数据库(连接串),不用文件;"
                                                      "密码放在 ~/.pgpass"),
                          u"CONNINFO"_s});
}

std::optional<int> parseArguments(QCommandLineParser& parser, const QString& name, const QStringList& arguments,
                                  Console& console, const QStringList& repeatable, const QStringList& required)
{
    // Stays installed until this function returns, so both the parse errors and the help written
    // below come out through ParserWords.
    const ParserWordsInstalled words;
    QStringList requiredOptions;
    for (const QString& option : required)
        requiredOptions << typedOption(option);
    // When nothing is required, the description stays empty and the help has no line for it.
    parser.setApplicationDescription(requiredOptions.isEmpty()
                                         ? QString()
                                         : QCoreApplication::translate("velmora::CommandLine", "必须给出的选项: %1")
                                               .arg(requiredOptions.join(u", "_s)));
    const QCommandLineOption help({u"h"_s, u"help"_s},
                                  QCoreApplication::translate("velmora::CommandLine", "显示本说明"));
    parser.addOption(help);
    // The parser takes the program's name as its first argument.
    const QString program = u"velmora "_s + name;
    // The arguments are parsed as typed first. Negative numbers are moved behind "--" and parsed
    // again only when that first parse fails.
    bool parsed = parser.parse(QStringList{program} + arguments);
    if (!parsed) {
        const std::optional<QStringList> withValues = negativeNumbersAsValues(arguments);
        parsed = withValues && parser.parse(QStringList{program} + *withValues);
        if (!parsed)
            parser.parse(QStringList{program} + arguments); // the error of what was typed
    }
    if (!parsed) {
        // unknownOptionNames gives names without dashes. All of them are reported at once, each
        // shown with its dashes as the user typed it.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return fail(console, ExitUsage, parser.errorText());
        QStringList typed;
        for (const QString& option : unknown)
            typed << typedOption(option);
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "未知选项 %1,见 velmora %2 --help")
                        .arg(typed.join(u", "_s), name));
    }
    // optionNames lists an option once for each time it was given, so "--person a --person b"
    // lists person twice; that count is how a repeat is found.
    const QStringList given = parser.optionNames();
    for (const QString& option : given) {
        if (given.count(option) > 1 && !repeatable.contains(option))
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "--%1 只能给一次").arg(option));
    }
    // Help is checked only after a successful parse and the repeat check, so "--help" together
    // with a bad option reports the bad option.
    if (parser.isSet(help)) {
        console.out << subcommandHelp(parser, name);
        console.out.flush();
        return ExitSuccess;
    }
    return std::nullopt;
}

QString databasePathFor(const QCommandLineParser& parser, const CommandContext& context)
{
    // A relative --database path is made absolute against the current directory.
    if (parser.isSet(u"database"_s))
        return QFileInfo(parser.value(u"database"_s)).absoluteFilePath();
    return databaseFilePath(context.folders);
}

std::optional<QString> databaseKeyBeside(const QString& databasePath, Console& console, int* exitCode)
{
    // Read without writing the settings file: a command never changes what it
    // was not asked to change.
    const Settings settings(QFileInfo(databasePath).absolutePath() + u"/Velmora.ini"_s);
    QString problem;
    std::optional<QString> key = settings.databaseKey(&problem);
    // On failure only *exitCode is set; the empty optional is returned as it came.
    if (!key)
        *exitCode = fail(console, ExitFailure, problem);
    return key;
}

std::optional<QString> databaseServerFor(const QCommandLineParser& parser, const CommandContext& context,
                                         int* exitCode)
{
    // optionNames() lists what was given, also for a parser without --server.
    const QStringList given = parser.optionNames();
    // --server wins over the settings, but giving it together with --database is a usage error
    // rather than a choice between them.
    if (given.contains(u"server"_s)) {
        if (given.contains(u"database"_s)) {
            *exitCode = fail(context.console, ExitUsage,
                             QCoreApplication::translate("velmora::CommandLine", "--server 和 --database 只能给一个"));
            return std::nullopt;
        }
        return parser.value(u"server"_s);
    }
    // A file named on the command line is the file asked for.
    if (given.contains(u"database"_s))
        return QString();
    // With neither option, the program's own Velmora.ini decides; openDatabase takes an empty
    // answer to mean the file.
    const QString path = databaseFilePath(context.folders);
    QString problem;
    const std::optional<QString> server =
        Settings(QFileInfo(path).absolutePath() + u"/Velmora.ini"_s).databaseServer(&problem);
    if (!server)
        *exitCode = fail(context.console, ExitFailure, problem);
    return server;
}

bool openDatabase(const QCommandLineParser& parser, CommandContext& context, DatabaseAccess access, Database& database,
                  int* exitCode)
{
    const std::optional<QString> server = databaseServerFor(parser, context, exitCode);
    if (!server)
        return false;
    // An empty server string is the signal to use the file.
    if (server->isEmpty())
        return openDatabaseFile(parser, context, access, database, exitCode);
    Console& console = context.console;
    QString error;
    // A connection can succeed and still fill error; that text is the notice written below, not a
    // failure.
    if (!database.connectServer(*server, &error, Database::OtherPcsChanges::Ignored)) {
        *exitCode = fail(console, ExitFailure, error.replace(u'\n', u' '));
        return false;
    }
    if (!error.isEmpty()) // read-only, and why
        console.err << u"velmora: "_s << error.replace(u'\n', u' ') << Qt::endl;
    // A command that only reads cannot change the server by mistake either.
    if (access == DatabaseAccess::ReadOnly && !database.executeAll({u"SET default_transaction_read_only = on"_s})) {
        *exitCode = fail(console, ExitFailure, database.lastErrorText());
        return false;
    }
    // The administrator check runs last, on the opened connection, for a server as for a file.
    return checkAdministrator(database, console, exitCode);
}

bool openDatabaseFile(const QCommandLineParser& parser, CommandContext& context, DatabaseAccess access,
                      Database& database, int* exitCode)
{
    Console& console = context.console;
    const QString path = databasePathFor(parser, context);
    // The existence check comes first, so a wrong path gives this message rather than a settings
    // or key error.
    if (!QFileInfo::exists(path)) {
        *exitCode = fail(console, ExitFailure,
                         QCoreApplication::translate("velmora::CommandLine", "找不到数据库文件 %1")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const std::optional<QString> key = databaseKeyBeside(path, console, exitCode);
    if (!key)
        return false;
    QString error;
    // ReadOnly selects connectReadOnly; any other access value opens the file for writing.
    const bool connected = access == DatabaseAccess::ReadOnly ? database.connectReadOnly(path, *key, &error)
                                                              : database.connect(path, *key, &error);
    if (!connected) {
        *exitCode = fail(console, ExitFailure, error.replace(u'\n', u' '));
        return false;
    }
    // The open notice is written but does not stop the command.
    if (!database.openNotice().isEmpty())
        console.err << u"velmora: "_s << QString(database.openNotice()).replace(u'\n', u' ') << Qt::endl;
    // Runs on every successful file open, with the backup folder that the file's settings name.
    protectDatabaseFiles(path, backupFolderFor(Settings(QFileInfo(path).absolutePath() + u"/Velmora.ini"_s), path));

    return checkAdministrator(database, console, exitCode);
}

bool checkAdministrator(Database& database, Console& console, int* exitCode)
{
    const QString stored = readAdminPassword(database);
    // loginNeededAtStart decides from the stored value whether a password is asked for at all.
    if (loginNeededAtStart(stored)) {
        // A console without readPassword counts as no answer, and so as a refusal whenever a
        // password is set.
        const std::optional<QString> typed = console.readPassword ? console.readPassword() : std::nullopt;
        if (!typed || !passwordMatches(stored, *typed)) {
            *exitCode = fail(console, ExitFailure,
                             QCoreApplication::translate("velmora::CommandLine", "管理员密码不对,没有执行"));
            return false;
        }
    }
    return true;
}

} // namespace velmora::cli
