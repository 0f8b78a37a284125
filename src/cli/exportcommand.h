#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora export --format csv|xlsx|pdf --output FILE [--person NAME]...
//  [--month YYYY-MM | --from YYYY-MM-DD --to YYYY-MM-DD] [--database FILE]"
Subcommand exportCommand();

} // namespace velmora::cli
