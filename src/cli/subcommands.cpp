#include "cli/backupcommands.h"
#include "cli/commandline.h"
#include "cli/exportcommand.h"
#include "cli/holidaycommands.h"
#include "cli/importcommand.h"
#include "cli/paycommands.h"
#include "cli/servercommands.h"

#include <QCoreApplication>

// The table of subcommands. Each subcommand lives in a file of its own and adds
// one line here.

namespace velmora::cli {

const QList<Subcommand>& subcommands()
{
    static const QList<Subcommand> table = {
        exportCommand(),
        importCommand(),
        paySubcommand(),
        wageSubcommand(),
        {QStringLiteral("backup"),
         QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "备份数据库(默认放进备份文件夹)")),
         runBackupCommand},
        {QStringLiteral("restore"),
         QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "用一份备份恢复数据库")), runRestoreCommand},
        {QStringLiteral("check"),
         QString::fromUtf8(QT_TRANSLATE_NOOP("velmora::CommandLine", "检查数据库能否打开、是否完好")), runCheckCommand},
        holidaysSubcommand(),
        serverSubcommand(), migrateSubcommand(),
    };
    return table;
}

} // namespace velmora::cli
