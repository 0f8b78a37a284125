#pragma once

#include "store/folders.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace velmora {

class Database;

namespace cli {

// Exit codes of every subcommand.
enum ExitCode : int { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// What a command talks to: the terminal in the program, strings in tests.
struct Console {
    QTextStream& out;
    QTextStream& err;
    // Reads the administrator password: without echo from a terminal, else one
    // line of standard input. Nothing when there is no input left.
    std::function<std::optional<QString>()> readPassword;
    // Writes `question` to the error stream and reads the answer: one line of
    // standard input. Nothing when there is no input left, or nobody to ask.
    std::function<std::optional<QString>(const QString& question)> readAnswer = {};
};

// What a subcommand runs with: the console and the folders by which the
// database is found when no --database is given.
struct CommandContext {
    Console& console;
    SystemFolders folders;
};

// One subcommand, "velmora NAME ...". `run` gets the arguments after the
// subcommand's name and returns an exit code.
struct Subcommand {
    QString name;
    // One line for "velmora --help": the Chinese source text, marked with
    // QT_TRANSLATE_NOOP in "velmora::CommandLine" and translated when shown.
    QString summary;
    std::function<int(const QStringList& arguments, CommandContext& context)> run;
};

// Every subcommand the program knows, in the order "--help" lists them.
const QList<Subcommand>& subcommands();

// Whether these program arguments (without the program's own path) ask for the
// command line rather than the windows.
bool wantsCommandLine(const QStringList& arguments);

// Whether the command may draw pages or pictures (reports, PDF files) and so
// needs the toolkit's fonts and a platform to draw on; one that only reads and
// writes data starts without them, several times quicker, which scripts that
// run it over and over notice.
bool commandMayDraw(const QStringList& arguments);

// Runs "velmora ARGUMENTS...": --help, --version or a subcommand.
int runCommandLine(const QStringList& arguments, CommandContext& context);

// ---- Shared by the subcommands ----------------------------------------------

// A parser for "velmora NAME": --help and the options every subcommand that
// opens the database has (--database FILE, and --server CONNINFO unless the
// command has a --server of its own).
void addDatabaseOption(QCommandLineParser& parser, bool serverToo = true);

// Parses `arguments` for subcommand `name`. On a usage error writes one line to
// the console's error stream and returns ExitUsage; on --help prints the help
// and returns ExitSuccess; otherwise returns nothing and the command goes on.
// An option given twice is a usage error unless it is one of `repeatable`: the
// parser would silently take the last. The help names the `required` options
// (their names without dashes); checking that they are given is the command's.
// A negative number that is not an option's value is a positional argument.
std::optional<int> parseArguments(QCommandLineParser& parser, const QString& name, const QStringList& arguments,
                                  Console& console, const QStringList& repeatable = {},
                                  const QStringList& required = {});

// The file name that means standard output ("--output -").
inline bool isStandardOutput(const QString& fileName)
{
    return fileName == QStringLiteral("-");
}

// Writes "velmora: MESSAGE" as one line to the error stream and returns `code`.
int fail(Console& console, int code, const QString& message);

enum class DatabaseAccess { ReadOnly, ReadWrite };

// Opens the database for a subcommand: the file named by --database (its
// "Velmora.ini" beside it), else the one the program uses. Reads the key from the
// settings, connects, and when an administrator password is set asks for it and
// refuses without it. Returns nothing and the exit code's message on the error
// stream when the command cannot go on; the exit code is in *exitCode.
//
// The data is on a PostgreSQL server instead when --server CONNINFO is given,
// or, without --server and --database, when "[database] server=" in the
// program's "Velmora.ini" names one; the file is then not touched. A server
// that cannot be reached is one message naming it.
bool openDatabase(const QCommandLineParser& parser, CommandContext& context, DatabaseAccess access, Database& database,
                  int* exitCode);
// The same, always for the file: for the commands that move a file's data.
bool openDatabaseFile(const QCommandLineParser& parser, CommandContext& context, DatabaseAccess access,
                      Database& database, int* exitCode);

// The database key in the "Velmora.ini" beside the file, read as the windows
// read it: a key that the INI format would change is refused here too, so no
// command opens a file with another key than the one the user wrote. Nothing,
// with the message on the error stream and the exit code in *exitCode, then.
std::optional<QString> databaseKeyBeside(const QString& databasePath, Console& console, int* exitCode);

// When the open file has an administrator password set, asks for it and
// refuses without it: false, the message on the error stream and the exit code
// in *exitCode.
bool checkAdministrator(Database& database, Console& console, int* exitCode);

// The server the command is to use: --server, else, without --database, the
// one "[database] server=" in the program's "Velmora.ini" names; empty for the
// file. Nothing (the message written, the exit code in *exitCode) when
// --server and --database are both given or the settings cannot be read.
std::optional<QString> databaseServerFor(const QCommandLineParser& parser, const CommandContext& context,
                                         int* exitCode);

// The database file the command would use.
QString databasePathFor(const QCommandLineParser& parser, const CommandContext& context);

} // namespace cli
} // namespace velmora
