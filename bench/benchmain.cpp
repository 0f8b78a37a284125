// velmora-bench: the Google Benchmark suites on the generated databases.
//
//   VELMORA_BENCH_DATA=/path/to/files velmora-bench --benchmark_repetitions=5
//
// scripts/bench.sh generates the files, runs this and prints the table.

#include "benchsuites.h"

#include "legend/legendpainter.h"

#include <QApplication>
#include <QTextStream>

#include <benchmark/benchmark.h>

int main(int argc, char* argv[])
{
    // The windows are measured without a screen, as in the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(velmora::legendFont()); // as the program sets it

    const QList<velmora::bench::DataSet> sets = velmora::bench::availableDataSets();
    if (sets.isEmpty()) {
        QTextStream(stderr) << "velmora-bench: no household.dat or agency.dat in " << velmora::bench::dataFolder()
                            << " (set VELMORA_BENCH_DATA; velmora-gendata writes them)\n";
        return 1;
    }
    velmora::bench::registerCalendarBenchmarks(sets);
    velmora::bench::registerMarkingBenchmarks(sets);
    velmora::bench::registerReportBenchmarks(sets);
    velmora::bench::registerProcessBenchmarks(sets);
    velmora::bench::registerOverviewBenchmarks(sets);
    velmora::bench::registerServerBenchmarks(sets);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::bench::endSessions(); // the windows go before the application
    return 0;
}
