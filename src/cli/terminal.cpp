/*
 * Reads one line of standard input for the command line's prompts, writing each prompt to standard
 * error so it stays out of standard output. readSecretLine turns terminal echo off around the read
 * and restores the saved settings afterwards. Both functions strip a trailing carriage return and
 * give nothing at end of input.
 */
#include "cli/terminal.h"

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace velmora::cli {

std::optional<QString> readSecretLine(const QString& prompt)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    // If the terminal settings cannot be read, no prompt is written and echo stays on, but the
    // line is still read.
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        QTextStream err(stderr);
        err << prompt << Qt::flush;
        termios hidden = saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH drops input typed before the change, so nothing typed ahead is taken as the
        // secret.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream err(stderr);
        // The newline the user typed was not echoed, so one is written here to keep later output
        // on its own line.
        err << Qt::endl;
    }
    if (!read)
        return std::nullopt;
    // Drops the carriage return left by CRLF line endings, for example from input piped in from
    // such a file.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QString> readAnswerLine(const QString& prompt)
{
    QTextStream err(stderr);
    err << prompt << Qt::flush;
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace velmora::cli
