/*
 * Runs the backup, restore and check subcommands. Each parses its own options, finds the database
 * path and reads the key from the settings beside it, then prints one result line or fails with an
 * exit code. Backup writes either to a named file that must not exist yet or into the backup
 * folder through takeBackup. Restore verifies the backup with the key first. For a server, it then
 * requires an administrator's role and confirmation. For a local file, it takes the exclusive
 * program lock, checks the current file's administrator password and keeps that file under a name
 * saying whether it was damaged. Check only verifies the file.
 */
#include "cli/backupcommands.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/messagetext.h"
#include "base/outputguard.h"
#include "store/database.h"
#include "store/pgmigration.h"
#include "store/programlock.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

// Velmora.ini is looked for in the database file's folder, not in the working directory.
Settings settingsBeside(const QString& databasePath)
{
    return Settings(QFileInfo(databasePath).absolutePath() + u"/Velmora.ini"_s);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// "velmora restore FILE --server CONNINFO": the data of every PC is replaced,
// so it is asked for (or --yes given) and left to an administrator's role.
int restoreOntoServer(const QCommandLineParser& parser, CommandContext& context, const QString& backup)
{
    Console& console = context.console;
    // The program's own settings give the key and the backup folder, as for
    // a backup of the server.
    const QString path = databasePathFor(parser, context);
    // When a helper returns no value, code holds the exit code it chose, and that code is returned
    // as it stands.
    int code = ExitSuccess;
    const std::optional<QString> key = databaseKeyBeside(path, console, &code);
    if (!key)
        return code;
    QString problem;
    // The backup is verified before the server connection is opened, so an unreadable file fails
    // without touching the server.
    if (!verifyDatabaseFile(backup, *key, false, &problem))
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "不能用 %1 恢复:%2。服务器上的数据没有改动")
                        .arg(native(backup), withoutFinalFullStop(problem)));
    Database database;
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    // A clerk is told before being asked anything more.
    if (!mayReplaceServerData(database, &problem))
        return fail(console, ExitFailure, problem);
    // Without --yes, an answer is required. With no readAnswer hook there is no answer, which
    // counts as refusal. Only "yes", ignoring case and surrounding spaces, goes on.
    if (!parser.isSet(u"yes"_s)) {
        const QString question =
            QCoreApplication::translate("velmora::CommandLine",
                                        "要用 %1 替换服务器 %2 上的全部数据吗?所有电脑看到的数据都会换掉;"
                                        "服务器现在的数据会先另存为一个备份。确认请输入 yes: ")
                .arg(native(backup), database.serverName());
        const std::optional<QString> answer = console.readAnswer ? console.readAnswer(question) : std::nullopt;
        if (!answer || answer->trimmed().compare(u"yes"_s, Qt::CaseInsensitive) != 0)
            return fail(console, ExitFailure,
                        QCoreApplication::translate("velmora::CommandLine", "没有确认,服务器上的数据没有改动"));
    }
    const SystemClock clock;
    // This overload takes the database connection rather than a path. kept receives the path that
    // the success message reports for the earlier data.
    const QString folder = backupFolderFor(settingsBeside(path), database);
    QString error;
    QString kept;
    if (!restoreServerBackup(database, *key, backup, folder, clock, &error, &kept))
        return fail(console, ExitFailure, error.replace(u'\n', u' '));
    console.out << QCoreApplication::translate("velmora::CommandLine",
                                               "已用 %1 恢复服务器 %2 上的数据;原来的数据已备份为 %3")
                       .arg(native(backup), database.serverName(), native(kept))
                << Qt::endl;
    return ExitSuccess;
}

} // namespace

int runBackupCommand(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    addDatabaseOption(parser);
    parser.addOption(
        {u"output"_s,
         QCoreApplication::translate("velmora::CommandLine", "把备份写到这个文件(不用备份文件夹和保留规则)"),
         u"FILE"_s});
    // A returned value means the command ends here with that code.
    if (const std::optional<int> early = parseArguments(parser, u"backup"_s, arguments, console))
        return *early;
    if (!parser.positionalArguments().isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "backup 不接受参数 %1")
                        .arg(parser.positionalArguments().first()));

    Database database;
    int code = ExitSuccess;
    // Opened for writing, though nothing is written: the copy then holds the
    // write lock and copies the file's bytes instead of every page decrypted.
    if (!openDatabase(parser, context, DatabaseAccess::ReadWrite, database, &code))
        return code;
    const QString path = databasePathFor(parser, context);
    const Settings settings = settingsBeside(path);
    const std::optional<QString> key = databaseKeyBeside(path, console, &code);
    if (!key)
        return code;
    QString error;
    QString written;
    if (parser.isSet(u"output"_s)) {
        // A name that isStandardOutput accepts is a usage error, since the backup must go to a
        // file.
        if (isStandardOutput(parser.value(u"output"_s)))
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "备份不能写到标准输出,请给出文件名"));
        // The path is made absolute so the checks, the copy and the message all name the same
        // file.
        written = QFileInfo(parser.value(u"output"_s)).absoluteFilePath();
        if (QString refusal; !outputPathAllowed(written, &refusal))
            return fail(console, ExitFailure,
                        QCoreApplication::translate("velmora::CommandLine", "无法写入文件 %1:%2")
                            .arg(native(written), refusal));
        // A backup never replaces a file.
        if (QFileInfo::exists(written))
            return fail(console, ExitFailure,
                        QCoreApplication::translate("velmora::CommandLine", "文件 %1 已经存在,没有覆盖它")
                            .arg(native(written)));
        if (!writeBackupCopy(database, *key, written, &error))
            return fail(console, ExitFailure, error);
    } else {
        const SystemClock clock;
        // takeBackup returns an empty path on failure, with the reason in error.
        written = takeBackup(database, *key, backupFolderFor(settings, path), clock, &error);
        if (written.isEmpty())
            return fail(console, ExitFailure, error);
    }
    console.out << QCoreApplication::translate("velmora::CommandLine", "已备份到 %1").arg(native(written)) << Qt::endl;
    return ExitSuccess;
}

int runRestoreCommand(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    addDatabaseOption(parser);
    parser.addOption({u"yes"_s, QCoreApplication::translate(
                                    "velmora::CommandLine",
                                    "恢复到服务器时不再询问,直接替换服务器上的全部数据(用于脚本)")});
    parser.addPositionalArgument(u"FILE"_s, QCoreApplication::translate("velmora::CommandLine", "用来恢复的备份文件"));
    if (const std::optional<int> early = parseArguments(parser, u"restore"_s, arguments, console))
        return *early;
    if (parser.positionalArguments().size() != 1)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "restore 需要一个备份文件,见 velmora restore --help"));
    const QString backup = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    int code = ExitSuccess;
    // An empty server name means a local file. The server branch does its own key lookup,
    // verification and confirmation.
    const std::optional<QString> server = databaseServerFor(parser, context, &code);
    if (!server)
        return code;
    if (!server->isEmpty())
        return restoreOntoServer(parser, context, backup);
    const QString path = databasePathFor(parser, context);
    const Settings settings = settingsBeside(path);
    const std::optional<QString> readKey = databaseKeyBeside(path, console, &code);
    if (!readKey)
        return code;
    const QString key = *readKey;

    QString problem;
    // The backup is verified before the lock is taken, so a bad backup fails while the program may
    // still be running.
    if (!verifyDatabaseFile(backup, key, false, &problem))
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine", "不能用 %1 恢复:%2。数据库没有改动")
                        .arg(native(backup), withoutFinalFullStop(problem)));

    // Another file in the database's place under a running program would leave
    // it writing to a file that is gone; held until the restore is done.
    const ProgramLock lock(path, ProgramLock::Exclusive);
    if (!lock.isHeld())
        return fail(console, ExitFailure,
                    QCoreApplication::translate("velmora::CommandLine",
                                                "不能恢复数据库 %1:%2。请先关闭程序再恢复。数据库没有改动")
                        .arg(native(path), lock.problem()));

    // The current file's administrator password guards it however it opens: a
    // file that cannot be written, or that Velmora.ini's key does not open, is
    // no reason to put another file in its place unasked.
    QString error;
    // With no file at the path there is no password to check, and the restore proceeds without
    // one.
    if (QFileInfo::exists(path)) {
        Database current;
        if (!current.connectReadOnly(path, key, &error))
            return fail(console, ExitFailure,
                        QCoreApplication::translate(
                            "velmora::CommandLine",
                            "无法核对当前数据库的管理员密码,没有恢复:%1\n"
                            "如果这个文件确实已损坏,请先把它改名移开,再恢复。")
                            .arg(error.replace(u'\n', u' ')));
        // checkAdministrator sets code itself when it refuses.
        if (!checkAdministrator(current, console, &code))
            return code;
    }

    // A current file that opens for writing is kept as a backup first. Either
    // way it is then kept beside the database, named for what it is: the file
    // before the restore, or a damaged one when it fails the check.
    Database database;
    // opens is true only if the file exists, connects with the key and is writable. Otherwise the
    // handle is closed and passed on unconnected.
    const bool opens = QFileInfo::exists(path) && database.connect(path, key, &error) && !database.isReadOnly();
    if (!opens)
        database.close();
    const SystemClock clock;
    const QString folder = backupFolderFor(settings, path);
    QString damage;
    // The file counts as damaged only when it exists, does not open for writing and fails
    // verification with the third argument true. A missing file, or one that only opens read-only
    // and passes, is named as before the restore.
    const KeptFileKind keptKind = opens || !QFileInfo::exists(path) || verifyDatabaseFile(path, key, true, &damage)
                                      ? KeptFileKind::BeforeRestore
                                      : KeptFileKind::Damaged;
    // The kept name is chosen from the clock's time before restoreBackup runs.
    const QString kept = freeKeptFilePath(path, keptKind, clock.now());
    // This is read before the restore, since afterwards the path holds the restored file.
    const bool hadFile = QFileInfo::exists(path);
    if (!restoreBackup(database, path, key, backup, folder, clock, &error, kept))
        return fail(console, ExitFailure, error);
    QStringList keptWhere;
    // The message lists each place the old data survives: the backup folder only when the file
    // opened for writing, the renamed file whenever one existed.
    if (opens)
        keptWhere << QCoreApplication::translate("velmora::CommandLine", "备份在 ") + native(folder);
    if (hadFile)
        keptWhere << QCoreApplication::translate("velmora::CommandLine", "改名为 ") + QFileInfo(kept).fileName();
    if (keptWhere.isEmpty())
        console.out << QCoreApplication::translate("velmora::CommandLine", "已用 %1 恢复数据库 %2")
                           .arg(native(backup), native(path))
                    << Qt::endl;
    else
        console.out << QCoreApplication::translate("velmora::CommandLine", "已用 %1 恢复数据库 %2;原来的文件已保留(%3)")
                           .arg(native(backup), native(path), keptWhere.join(u";"_s))
                    << Qt::endl;
    return ExitSuccess;
}

int runCheckCommand(const QStringList& arguments, CommandContext& context)
{
    Console& console = context.console;
    QCommandLineParser parser;
    addDatabaseOption(parser, false); // the file's own work
    if (const std::optional<int> early = parseArguments(parser, u"check"_s, arguments, console))
        return *early;
    if (!parser.positionalArguments().isEmpty())
        return fail(console, ExitUsage,
                    QCoreApplication::translate("velmora::CommandLine", "check 不接受参数 %1")
                        .arg(parser.positionalArguments().first()));
    const QString path = databasePathFor(parser, context);
    int code = ExitSuccess;
    const std::optional<QString> key = databaseKeyBeside(path, console, &code);
    if (!key)
        return code;
    QString problem;
    // Check opens no Database and takes no lock. The verification alone decides the exit code, and
    // its problem text is the failure message.
    if (!verifyDatabaseFile(path, *key, false, &problem))
        return fail(console, ExitFailure, problem);
    console.out << QCoreApplication::translate("velmora::CommandLine", "数据库 %1 完好:能用密码打开,完整性检查通过")
                       .arg(native(path))
                << Qt::endl;
    return ExitSuccess;
}

} // namespace velmora::cli
