#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora wage set NAME AMOUNT --from YYYY-MM": a person's monthly wage from a month on.
Subcommand wageSubcommand();
// "velmora pay --person NAME --month YYYY-MM [--format text|csv|xlsx|pdf] [--output FILE]":
// the month's pay statement, to standard output or to a file.
Subcommand paySubcommand();

} // namespace velmora::cli
