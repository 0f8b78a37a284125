#pragma once

#include "cli/commandline.h"

#include <QStringList>
#include <QTextStream>

namespace velmora {

// A command-line console whose streams are strings and whose administrator
// password answers are queued: answered in turn, nothing once they run out.
struct TestConsole {
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    QStringList passwords;
    int passwordAsks = 0;
    cli::Console console{out, err, [this]() -> std::optional<QString> {
                             ++passwordAsks;
                             if (passwords.isEmpty())
                                 return std::nullopt;
                             return passwords.takeFirst();
                         }};
};

} // namespace velmora
