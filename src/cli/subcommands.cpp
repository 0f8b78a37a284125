#include "cli/commandline.h"
#include "cli/exportcommand.h"
#include "cli/paycommands.h"

// The table of subcommands. Each subcommand lives in a file of its own and adds
// one line here.

namespace velmora::cli {

const QList<Subcommand>& subcommands()
{
    static const QList<Subcommand> table = {
        exportCommand(),
        paySubcommand(),
        wageSubcommand(),
    };
    return table;
}

} // namespace velmora::cli
