#pragma once

#include "cli/commandline.h"

#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

class Database;

namespace cli {

// "velmora mark NAME YYYY-MM-DD STATUS|clear [--note TEXT] [--database FILE]"
Subcommand markCommand();

// One day's mark as the command line asks for it, its texts checked as far as
// they can be without the file.
struct MarkRequest {
    QString name; // as typed; the roster's spelling is looked up
    QDate day;
    QString status; // "1".."8", a caption of the file's legend, or "clear"
    std::optional<QString> note;
};

// What a mark came to: the exit code and the one line to show (on standard
// output for success, else on the error stream).
struct MarkOutcome {
    int exitCode = ExitFailure;
    QString message;
};

// Marks the day on an open database, the way the calendar's popup marks it: a
// status keeps the day's note, "clear" clears the colour and the note as
// "清空颜色" does, and a note given with either is then stored on the day. The
// mark and the note are one write transaction. A name that is not on the
// roster is refused, never added; an unknown status is a usage error that
// lists the legend's captions.
MarkOutcome markOneDay(Database& database, const MarkRequest& request);

} // namespace cli
} // namespace velmora
