#pragma once

#include "benchsession.h"

// Each suite registers its benchmarks once per generated file that exists.
namespace velmora::bench {

void registerCalendarBenchmarks(const QList<DataSet>& sets);
void registerMarkingBenchmarks(const QList<DataSet>& sets);
void registerReportBenchmarks(const QList<DataSet>& sets);
void registerProcessBenchmarks(const QList<DataSet>& sets);
void registerOverviewBenchmarks(const QList<DataSet>& sets);
// Only when a server is given (VELMORA_BENCH_SERVER).
void registerServerBenchmarks(const QList<DataSet>& sets);

} // namespace velmora::bench
