#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora import [--format csv|xlsx|xls] FILE [--month YYYY-MM] [--dry-run]
//  [--on-conflict skip|replace] [--add-names] [--database FILE]"
Subcommand importCommand();

} // namespace velmora::cli
