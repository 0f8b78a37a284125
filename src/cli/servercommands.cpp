/*
 * Builds the two PostgreSQL subcommands. "server init" opens a connection from --server and asks
 * pgschema::initialise to lay out the schema. "migrate" parses --to-server or --to-file, rejects
 * option pairs that do not fit, and hands off to migrateToServer or migrateToFile. Each migrate
 * path opens its source and target, calls a copy routine that returns a MigrationResult, and
 * prints that result's per-table tallies. Every refusal goes through fail(), with ExitUsage for
 * misused arguments and ExitFailure for what goes wrong after them.
 */
#include "cli/servercommands.h"

#include "access/passwordhash.h"
#include "base/outputguard.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/pgmigration.h"
#include "store/pgschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Shared by both subcommands so the option keeps one name and one value label; only the help text
// differs between them.
void addServerOption(QCommandLineParser& parser, const QString& description)
{
    parser.addOption({u"server"_s, description, u"CONNINFO"_s});
}

int runServer(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(
        u"init"_s,
        QCoreApplication::translate("velmora::CommandLine", "init 在服务器的空数据库里建立 Velmora 的表和角色"),
        u"init"_s);
    addServerOption(parser, QCoreApplication::translate(
                                "velmora::CommandLine",
                                "PostgreSQL 服务器的连接串(service=名称、postgresql://… 或 键=值);密码放在 ~/.pgpass"));
    // A value here is an exit code already decided while parsing, and the command stops with it.
    if (const std::optional<int> early = parseArguments(parser, u"server"_s, arguments, console, {}, {u"server"_s}))
        return *early;
    const QStringList positional = parser.positionalArguments();
    // Exactly one positional word, "init", is accepted; no word, another word or extra words all
    // give the usage text.
    if (positional != QStringList{u"init"_s})
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "用法: velmora server init --server CONNINFO"));
    if (!parser.isSet(u"server"_s))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "server init 需要 --server CONNINFO,见 velmora server --help"));

    PgConnection connection;
    QString error;
    // The error text from open is passed on unchanged as the failure message.
    if (!connection.open(parser.value(u"server"_s), &error))
        return fail(console, ExitFailure, error);
    QString message;
    switch (pgschema::initialise(connection, initialAdminPasswordHash(), schema::builtinNewFileTexts(),
                                 &message)) {
    case pgschema::InitOutcome::Done:
        console.out << message << Qt::endl;
        return ExitSuccess;
    // An already initialised database counts as a failure too, so running init a second time exits
    // with ExitFailure and the message initialise wrote; only Done prints the message and
    // succeeds.
    case pgschema::InitOutcome::AlreadyThere:
    case pgschema::InitOutcome::Failed:
        break;
    }
    return fail(console, ExitFailure, message);
}

void printTallies(Console& console, const MigrationResult& result)
{
    for (const TableTally& tally : result.tables)
        console.out << QCoreApplication::translate("velmora::CommandLine", "%1\t%2 行\t校验 %3")
                           .arg(tally.table)
                           .arg(tally.rows)
                           .arg(tally.checksum)
                    << Qt::endl;
}

int migrateToServer(const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    Database file;
    int code = ExitSuccess;
    // When openDatabaseFile refuses, it has set code, and that code is returned unchanged.
    if (!openDatabaseFile(parser, context, DatabaseAccess::ReadOnly, file, &code))
        return code;
    // A file of an earlier version may hold what the server's keys refuse (two
    // records of one day); the program brings it up to date when it opens it.
    if (file.lacksSchemaSteps())
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "文件 %1 是旧版本的格式,请先用程序打开它一次(程序会把它升级),再迁移")
                        .arg(QDir::toNativeSeparators(file.filePath())));
    PgConnection server;
    QString error;
    // The server is opened only after the file has passed its checks, so a missing or outdated
    // file fails before any connection is made.
    if (!server.open(parser.value(u"to-server"_s), &error))
        return fail(console, ExitFailure, error);
    const MigrationResult result = copyFileToServer(file, server);
    // On failure only result.error is reported; no tallies are printed.
    if (!result.ok)
        return fail(console, ExitFailure, result.error);
    printTallies(console, result);
    console.out << QCoreApplication::translate("velmora::CommandLine",
                                               "已把 %1 复制到服务器 %2,每个表的行数和校验都一致")
                       .arg(QDir::toNativeSeparators(file.filePath()), server.serverName())
                << Qt::endl;
    return ExitSuccess;
}

int migrateToFile(const QCommandLineParser& parser, CommandContext& context)
{
    Console& console = context.console;
    // The checks and the copy use this absolute path, but the standard-output test below looks at
    // the option's raw text.
    const QString path = QFileInfo(parser.value(u"to-file"_s)).absoluteFilePath();
    if (isStandardOutput(parser.value(u"to-file"_s)))
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "迁移不能写到标准输出,请给出文件名"));
    if (QString refusal; !outputPathAllowed(path, &refusal))
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "无法写入文件 %1:%2")
                        .arg(QDir::toNativeSeparators(path), refusal));
    // An existing file is never overwritten; the user must remove it or give another name.
    if (QFileInfo::exists(path))
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "文件 %1 已经存在,没有覆盖它")
                        .arg(QDir::toNativeSeparators(path)));
    // The new file is keyed as the program beside it will open it.
    int code = ExitSuccess;
    // When no key comes back, databaseKeyBeside has set code, and the command ends with it. The
    // key is settled before the server connection opens.
    const std::optional<QString> key = databaseKeyBeside(path, console, &code);
    if (!key)
        return code;
    PgConnection server;
    QString error;
    if (!server.open(parser.value(u"server"_s), &error))
        return fail(console, ExitFailure, error);
    const MigrationResult result = copyServerToFile(server, path, *key, initialAdminPasswordHash());
    if (!result.ok)
        return fail(console, ExitFailure, result.error);
    printTallies(console, result);
    console.out << QCoreApplication::translate("velmora::CommandLine",
                                               "已把服务器 %1 的数据写成文件 %2,每个表的行数和校验都一致")
                       .arg(server.serverName(), QDir::toNativeSeparators(path))
                << Qt::endl;
    return ExitSuccess;
}

int runMigrate(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addOption(
        {u"to-server"_s,
         QCoreApplication::translate("velmora::CommandLine", "把数据库文件复制到这个已初始化的空服务器数据库(连接串)"),
         u"CONNINFO"_s});
    parser.addOption(
        {u"to-file"_s,
         QCoreApplication::translate("velmora::CommandLine", "把服务器数据库写成这个新的数据库文件(文件不能已存在)"),
         u"FILE"_s});
    addServerOption(parser, QCoreApplication::translate("velmora::CommandLine",
                                                        "--to-file 时读取的服务器(连接串);密码放在 ~/.pgpass"));
    addDatabaseOption(parser, false);
    if (const std::optional<int> early = parseArguments(parser, u"migrate"_s, arguments, console))
        return *early;
    const QString usage = QCoreApplication::translate("velmora::CommandLine",
                                                      "用法: velmora migrate --to-server CONNINFO [--database FILE] 或 "
                                                      "velmora migrate --to-file FILE --server CONNINFO");
    if (!parser.positionalArguments().isEmpty())
        return fail(console, ExitUsage, usage);
    const bool toServer = parser.isSet(u"to-server"_s);
    const bool toFile = parser.isSet(u"to-file"_s);
    // Exactly one direction is required: both options set, or neither, is a usage error.
    if (toServer == toFile)
        return fail(console, ExitUsage, usage);
    if (toServer) {
        // --server belongs only to --to-file; with --to-server it is refused rather than ignored.
        if (parser.isSet(u"server"_s))
            return fail(console, ExitUsage, usage);
        return migrateToServer(parser, context);
    }
    // --to-file needs --server as its source and refuses --database, since that names the file
    // only --to-server reads from.
    if (!parser.isSet(u"server"_s) || parser.isSet(u"database"_s))
        return fail(console, ExitUsage, usage);
    return migrateToFile(parser, context);
}

} // namespace

// QT_TRANSLATE_NOOP marks the description for collection by the translation tools while the stored
// text stays in the source language.
Subcommand migrateSubcommand()
{
    return {u"migrate"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "把数据库文件搬到服务器,或把服务器写成文件")),
            runMigrate};
}

Subcommand serverSubcommand()
{
    return {u"server"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "在 PostgreSQL 服务器上建立共用的数据库")),
            runServer};
}

} // namespace velmora::cli
