#include "cli/servercommands.h"

#include "access/passwordhash.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("velmora::CommandLine", source);
}

void addServerOption(QCommandLineParser& parser, const QString& description)
{
    parser.addOption({u"server"_s, description, u"CONNINFO"_s});
}

int runServer(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    parser.addPositionalArgument(u"init"_s, text("init 在服务器的空数据库里建立 Velmora 的表和角色"), u"init"_s);
    addServerOption(parser, text("PostgreSQL 服务器的连接串(service=名称、postgresql://… 或 键=值);密码放在 ~/.pgpass"));
    if (const std::optional<int> early = parseArguments(parser, u"server"_s, arguments, console, {}, {u"server"_s}))
        return *early;
    const QStringList positional = parser.positionalArguments();
    if (positional != QStringList{u"init"_s})
        return fail(console, ExitUsage, text("用法: velmora server init --server CONNINFO"));
    if (!parser.isSet(u"server"_s))
        return fail(console, ExitUsage, text("server init 需要 --server CONNINFO,见 velmora server --help"));

    PgConnection connection;
    QString error;
    if (!connection.open(parser.value(u"server"_s), &error))
        return fail(console, ExitFailure, error);
    QString message;
    switch (pgschema::initialise(connection, hashPassword(initialAdminPassword()), schema::builtinNewFileTexts(),
                                 &message)) {
    case pgschema::InitOutcome::Done:
        console.out << message << Qt::endl;
        return ExitSuccess;
    case pgschema::InitOutcome::AlreadyThere:
    case pgschema::InitOutcome::Failed:
        break;
    }
    return fail(console, ExitFailure, message);
}

} // namespace

Subcommand serverSubcommand()
{
    return {u"server"_s,
            QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "在 PostgreSQL 服务器上建立共用的数据库")),
            runServer};
}

} // namespace velmora::cli
