#include "cli/backupcommands.h"

#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/messagetext.h"
#include "base/outputguard.h"
#include "store/database.h"
#include "store/programlock.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmora::cli {
namespace {

Settings settingsBeside(const QString& databasePath)
{
    return Settings(QFileInfo(databasePath).absolutePath() + u"/Velmora.ini"_s);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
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
        if (isStandardOutput(parser.value(u"output"_s)))
            return fail(console, ExitUsage,
                        QCoreApplication::translate("velmora::CommandLine", "备份不能写到标准输出,请给出文件名"));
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
        if (!copyDatabase(database, *key, written, &error))
            return fail(console, ExitFailure, error);
    } else {
        const SystemClock clock;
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
    addDatabaseOption(parser, false); // the file's own work
    parser.addPositionalArgument(u"FILE"_s, QCoreApplication::translate("velmora::CommandLine", "用来恢复的备份文件"));
    if (const std::optional<int> early = parseArguments(parser, u"restore"_s, arguments, console))
        return *early;
    if (parser.positionalArguments().size() != 1)
        return fail(
            console, ExitUsage,
            QCoreApplication::translate("velmora::CommandLine", "restore 需要一个备份文件,见 velmora restore --help"));
    const QString backup = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const QString path = databasePathFor(parser, context);
    const Settings settings = settingsBeside(path);
    int code = ExitSuccess;
    const std::optional<QString> readKey = databaseKeyBeside(path, console, &code);
    if (!readKey)
        return code;
    const QString key = *readKey;

    QString problem;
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
    if (QFileInfo::exists(path)) {
        Database current;
        if (!current.connectReadOnly(path, key, &error))
            return fail(console, ExitFailure,
                        QCoreApplication::translate(
                            "velmora::CommandLine",
                            "无法核对当前数据库的管理员密码,没有恢复:%1\n"
                            "如果这个文件确实已损坏,请先把它改名移开,再恢复。")
                            .arg(error.replace(u'\n', u' ')));
        if (!checkAdministrator(current, console, &code))
            return code;
    }

    // A current file that opens for writing is kept as a backup first. Either
    // way it is then kept beside the database, named for what it is: the file
    // before the restore, or a damaged one when it fails the check.
    Database database;
    const bool opens = QFileInfo::exists(path) && database.connect(path, key, &error) && !database.isReadOnly();
    if (!opens)
        database.close();
    const SystemClock clock;
    const QString folder = backupFolderFor(settings, path);
    QString damage;
    const KeptFileKind keptKind = opens || !QFileInfo::exists(path) || verifyDatabaseFile(path, key, true, &damage)
                                      ? KeptFileKind::BeforeRestore
                                      : KeptFileKind::Damaged;
    const QString kept = freeKeptFilePath(path, keptKind, clock.now());
    const bool hadFile = QFileInfo::exists(path);
    if (!restoreBackup(database, path, key, backup, folder, clock, &error, kept))
        return fail(console, ExitFailure, error);
    QStringList keptWhere;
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
    if (!verifyDatabaseFile(path, *key, false, &problem))
        return fail(console, ExitFailure, problem);
    console.out << QCoreApplication::translate("velmora::CommandLine", "数据库 %1 完好:能用密码打开,完整性检查通过")
                       .arg(native(path))
                << Qt::endl;
    return ExitSuccess;
}

} // namespace velmora::cli
