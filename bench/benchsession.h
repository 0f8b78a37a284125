#pragma once

#include "base/dialogs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

// What every suite needs: the generated files, and the program running on one of
// them in this process, in throw-away folders, as a user's copy would run.

namespace velmora {
class Database;
class MainWindow;
class Shell;
class SystemClock;
struct AppContext;
} // namespace velmora

namespace velmora::bench {

// A generated database the suites run on: "household" (100 people) or "agency"
// (1,000 people), ten years each.
struct DataSet {
    QString label;
    QString path;
};

// "MonthGridFill/agency": a suite's benchmark on one file.
std::string benchmarkName(const std::string& suite, const DataSet& data);

// $VELMORA_BENCH_DATA, else "bench-data" in the current folder.
QString dataFolder();
// The standard files that exist in the data folder.
QList<DataSet> availableDataSets();

// The server the server rows run on: $VELMORA_BENCH_SERVER, a libpq connection
// string without a database (bench_server.py starts the server, migrates each
// file into a database named after it and sets this). Empty when not given.
QString benchServer();
// The connection string of the database a file was migrated into.
QString serverConninfo(const DataSet& data);

// Where the program and the memory probe were built (set by CMake).
QString programPath();
QString peakRssProbePath();

// A hard link when the folders share a file system, a copy otherwise.
bool linkOrCopy(const QString& from, const QString& to);
// Reads a number of kB from /proc/<pid>/status, e.g. "VmHWM"; -1 when absent.
qint64 procStatusKb(const QString& statusText, const QString& field);

// Dialogs that never block: a benchmark that meets one has gone wrong, and says so.
class QuietDialogs final : public Dialogs {
public:
    void inform(const QString& text, const QString&) override { m_messages << text; }
    bool ask(const QString& text, const QString&) override
    {
        m_messages << text;
        return true;
    }
    void engineError(const QString& text) override { m_messages << text; }
    std::optional<QString> input(const QString& title, const QString&) override
    {
        m_messages << title;
        return std::nullopt;
    }
    std::optional<QString> secretInput(const QString& title) override
    {
        m_messages << title;
        return std::nullopt;
    }
    std::optional<QString> saveFileName(const QString& title, const QString&, const QString&, const QString&) override
    {
        m_messages << title;
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString& title, const QString&, const QString&) override
    {
        m_messages << title;
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }

    const QStringList& messages() const { return m_messages; }

private:
    QStringList m_messages;
};

// The program's shell, and when asked its main window, on a generated file. The
// file is shared through a hard link for work that only reads, and copied for
// work that writes, so the generated file never changes. On the server, the
// program runs on the database the file was migrated into, as an office PC
// with `[database] server=` in its Velmora.ini would.
class ProgramSession {
public:
    enum class FileUse { Shared, Copy, Server };

    ProgramSession(const DataSet& data, FileUse use, bool withWindow);
    ~ProgramSession();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    AppContext& context();
    Database& database();
    MainWindow* window() const { return m_window.get(); }
    // Opens the main window on the running shell, once.
    void openWindow();
    QuietDialogs& dialogs() { return m_dialogs; }
    const QStringList& names() const { return m_names; } // the roster, in order
    // The last day the generated records reach (the day the file was made).
    QDate lastRecordedDay() const { return m_lastRecordedDay; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    QuietDialogs m_dialogs;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_names;
    QDate m_lastRecordedDay;
    QString m_error;
};

// One session per file and use, made at first use and kept for every later
// benchmark and repetition; its main window opened when a benchmark first wants
// one. Dropped by endSessions() before the application ends.
ProgramSession& session(const DataSet& data, ProgramSession::FileUse use, bool withWindow);
void endSessions();

} // namespace velmora::bench
