#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora holidays import FILE.ics [--dry-run] [--keep]": the days of a calendar
// file as the user's; "velmora holidays list [--year YYYY]": the holiday calendar
// as the windows see it, bundled days and the user's.
Subcommand holidaysSubcommand();

} // namespace velmora::cli
