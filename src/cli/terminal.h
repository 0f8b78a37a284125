#pragma once

#include <QString>
#include <optional>

namespace velmora::cli {

// Reads one line of standard input; from a terminal with the typed characters
// hidden, after writing `prompt` to standard error. Nothing at end of input.
std::optional<QString> readSecretLine(const QString& prompt);
// Writes `prompt` to standard error and reads one line of standard input, as
// typed. Nothing at end of input.
std::optional<QString> readAnswerLine(const QString& prompt);

} // namespace velmora::cli
