#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora wage set NAME AMOUNT --from YYYY-MM": a person's monthly wage from a month on.
Subcommand wageSubcommand();
// "velmora pay --person NAME --month YYYY-MM [--format text|csv]": the month's pay statement.
Subcommand paySubcommand();

} // namespace velmora::cli
