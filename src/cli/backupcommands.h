#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora backup [--output FILE]": a keyed copy of the database, into the backup
// folder (with the keeping rule) or into FILE.
int runBackupCommand(const QStringList& arguments, CommandContext& context);
// "velmora restore FILE": puts a checked backup in place of the database, the
// current file kept first.
int runRestoreCommand(const QStringList& arguments, CommandContext& context);
// "velmora check": 0 when the database opens and passes the integrity check.
int runCheckCommand(const QStringList& arguments, CommandContext& context);

} // namespace velmora::cli
