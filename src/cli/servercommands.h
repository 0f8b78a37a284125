#pragma once

#include "cli/commandline.h"

namespace velmora::cli {

// "velmora server init --server CONNINFO": makes the Velmora tables, roles and
// change announcements in an empty database on a PostgreSQL server.
Subcommand serverSubcommand();

// "velmora migrate --to-server CONNINFO [--database FILE]" copies a file into an
// initialised, empty server database; "velmora migrate --to-file FILE --server
// CONNINFO" writes a new keyed file from a server database. Each in one
// transaction, verified before it commits; the source is only read.
Subcommand migrateSubcommand();

} // namespace velmora::cli
