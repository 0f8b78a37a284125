// Whole processes: the program's start-up to its shown, filled main window, and
// the peak memory of a program with the ten-year report open.

#include "benchsession.h"
#include "benchsuites.h"

#include "access/passwordhash.h"
#include "backup/backupfiles.h"
#include "store/database.h"
#include "store/options.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <tuple>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

constexpr int kProcessTimeoutMs = 60000;

// A user's portable copy: the program and its Velmora.dat side by side, and a
// home of its own, so that nothing of the machine's user is read or written.
bool forgetPassword(const QString& file)
{
    Database database;
    QString error;
    return database.connect(file, optionItem(kDatabaseKeyItem), &error) &&
           sqlite3_exec(database.handle(), "UPDATE passset SET mypass = NULL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct ProgramCopy {
    QTemporaryDir root{dataFolder() + u"/start-XXXXXX"_s};
    QString program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString error;

    // Without a stored administrator password the start skips the password
    // check; the file is then a copy, so that the generated one stays as it is.
    ProgramCopy(const DataSet& data, bool withPassword, bool ownFile = false)
    {
        const QString base = root.path() + u'/';
        QDir(base).mkpath(u"program"_s);
        QDir(base).mkpath(u"home/.local/share"_s);
        QDir(base).mkpath(u"home/.config"_s);
        program = base + u"program/velmora"_s;
        const QString file = base + u"program/Velmora.dat"_s;
        if (!linkOrCopy(programPath(), program) ||
            !(withPassword && !ownFile ? linkOrCopy(data.path, file) : QFile::copy(data.path, file))) {
            error = u"cannot place the program and its file in "_s + base;
            return;
        }
        if (!withPassword && !forgetPassword(file)) {
            error = u"cannot take the password out of "_s + file;
            return;
        }
        environment.insert(u"HOME"_s, base + u"home"_s);
        environment.insert(u"XDG_DATA_HOME"_s, base + u"home/.local/share"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, base + u"home/.config"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"velmora.startup.info=true"_s);
        environment.insert(u"QT_MESSAGE_PATTERN"_s, u"%{category}: %{message}"_s);
    }
};

// `ownFile`: a copy of the file even with the password kept, for starts that write
// beside it (the day's backup).
ProgramCopy& programCopy(const DataSet& data, bool withPassword, bool ownFile = false)
{
    static std::map<std::tuple<QString, bool, bool>, std::unique_ptr<ProgramCopy>> copies;
    auto& slot = copies[{data.path, withPassword, ownFile}];
    if (!slot)
        slot = std::make_unique<ProgramCopy>(data, withPassword, ownFile);
    return *slot;
}

struct Launch {
    double seconds = 0;
    qint64 rssKb = -1;
    QString error;
};

// Starts the program and waits for its line that the main window is shown and
// filled (or another line of its start); then ends it. The time runs from the
// start to that line.
Launch launchUntilReady(ProgramCopy& copy, const QByteArray& line = "velmora.startup: ready")
{
    Launch launch;
    QProcess process;
    process.setProcessEnvironment(copy.environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(copy.root.path());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    process.start(copy.program, {});
    bool ready = false;
    while (!ready && clock.elapsed() < kProcessTimeoutMs) {
        if (!process.waitForReadyRead(int(kProcessTimeoutMs - clock.elapsed())))
            break;
        output += process.readAll();
        ready = output.contains(line);
    }
    launch.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (ready) {
        QFile status(u"/proc/%1/status"_s.arg(process.processId()));
        if (status.open(QIODevice::ReadOnly))
            launch.rssKb = procStatusKb(QString::fromUtf8(status.readAll()), u"VmHWM"_s);
    } else {
        launch.error =
            u"no line \"%1\" from the program: "_s.arg(QString::fromUtf8(line)) + QString::fromUtf8(output.right(400));
    }
    process.kill();
    process.waitForFinished();
    return launch;
}

// `backupDue`: the backup folder beside the file is emptied before each start, so
// each start finds the day's backup due and starts it after the window is shown.
// `untilResponsive`: the time runs on until the window has handled its events
// once more after the check of the file started beside it.
void startup(benchmark::State& state, const DataSet& data, bool withPassword, bool backupDue = false,
             bool untilResponsive = false)
{
    ProgramCopy& copy = programCopy(data, withPassword, backupDue);
    if (!copy.error.isEmpty()) {
        state.SkipWithError(copy.error.toStdString().c_str());
        return;
    }
    // The first start of a copy writes its settings and pictures; measure the
    // starts after it, as every working day's.
    static QSet<QString> warmed;
    if (!warmed.contains(copy.program)) {
        launchUntilReady(copy);
        warmed.insert(copy.program);
    }
    // The day's backup in place (the file itself, linked): the start goes on to
    // the check of the file, not to a backup.
    const QString backups = copy.root.path() + u"/program/Velmora-backups"_s;
    if (untilResponsive && !hasBackupOfDay(backups, QDate::currentDate()) &&
        !(QDir().mkpath(backups) && linkOrCopy(copy.root.path() + u"/program/Velmora.dat"_s,
                                               backups + u'/' + backupFileName(QDateTime::currentDateTime())))) {
        state.SkipWithError("cannot place the day's backup beside the file");
        return;
    }
    qint64 rssKb = 0;
    for (auto _ : state) {
        if (backupDue) {
            state.PauseTiming();
            QDir(copy.root.path() + u"/program/Velmora-backups"_s).removeRecursively();
            state.ResumeTiming();
        }
        const Launch launch =
            untilResponsive ? launchUntilReady(copy, "velmora.startup: responsive") : launchUntilReady(copy);
        if (!launch.error.isEmpty()) {
            state.SkipWithError(launch.error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(launch.seconds);
        rssKb = launch.rssKb;
    }
    state.counters["startRssMiB"] = double(rssKb) / 1024.0;
}

// The administrator gate's password check at start: argon2id, 19 MiB.
void adminPasswordCheck(benchmark::State& state)
{
    const QString stored = hashPassword(initialAdminPassword());
    bool needed = true;
    for (auto _ : state)
        needed = loginNeededAtStart(stored);
    if (needed)
        state.SkipWithError("the initial password did not match its own hash");
}

// A process that opens the main window, then the statistics window and its
// "所有记录" report; it prints its peak resident memory.
void peakMemory(benchmark::State& state, const DataSet& data)
{
    double windowKb = -1;
    double reportKb = -1;
    for (auto _ : state) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        probe.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        probe.start(peakRssProbePath(), {data.path});
        if (!probe.waitForFinished(kProcessTimeoutMs) || probe.exitCode() != 0) {
            const std::string why = "the probe failed: " + probe.readAllStandardError().right(400).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const QString report = QString::fromUtf8(probe.readAllStandardOutput());
        windowKb = procStatusKb(report, u"MainWindowVmHWM"_s);
        reportKb = procStatusKb(report, u"ReportVmHWM"_s);
    }
    if (windowKb <= 0 || reportKb <= 0) {
        if (!state.error_occurred())
            state.SkipWithError("the probe printed no peak memory");
        return;
    }
    state.counters["mainWindowPeakMiB"] = windowKb / 1024.0;
    state.counters["reportPeakMiB"] = reportKb / 1024.0;
}

// A process that opens the main window, then "全员月表" on a full month.
void peakMemoryOverview(benchmark::State& state, const DataSet& data)
{
    double overviewKb = -1;
    for (auto _ : state) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        probe.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        probe.start(peakRssProbePath(), {data.path, u"overview"_s});
        if (!probe.waitForFinished(kProcessTimeoutMs) || probe.exitCode() != 0) {
            const std::string why = "the probe failed: " + probe.readAllStandardError().right(400).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        overviewKb = procStatusKb(QString::fromUtf8(probe.readAllStandardOutput()), u"OverviewVmHWM"_s);
    }
    if (overviewKb <= 0) {
        if (!state.error_occurred())
            state.SkipWithError("the probe printed no peak memory");
        return;
    }
    state.counters["overviewPeakMiB"] = overviewKb / 1024.0;
}

} // namespace

void registerProcessBenchmarks(const QList<DataSet>& sets)
{
    benchmark::RegisterBenchmark("AdminPasswordCheck", adminPasswordCheck)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const DataSet& data : sets) {
        benchmark::RegisterBenchmark(benchmarkName("Startup", data).c_str(),
                                     [data](benchmark::State& state) { startup(state, data, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        // The day's backup is done (the first start of the copy took it): the
        // check of the file starts beside the window.
        benchmark::RegisterBenchmark(benchmarkName("StartupCheckRunning", data).c_str(),
                                     [data](benchmark::State& state) { startup(state, data, true, false, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(benchmarkName("StartupBackupDue", data).c_str(),
                                     [data](benchmark::State& state) { startup(state, data, true, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        // What the administrator password check adds to the start: the same start
        // without it (the check does not depend on the file's size).
        if (data.label == u"household"_s) {
            benchmark::RegisterBenchmark(benchmarkName("StartupNoPasswordCheck", data).c_str(),
                                         [data](benchmark::State& state) { startup(state, data, false); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
        benchmark::RegisterBenchmark(benchmarkName("PeakMemory", data).c_str(),
                                     [data](benchmark::State& state) { peakMemory(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(benchmarkName("PeakMemoryOverview", data).c_str(),
                                     [data](benchmark::State& state) { peakMemoryOverview(state, data); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}

} // namespace velmora::bench
