#!/usr/bin/env bash
# Measures Velmora at scale: builds the Release benchmarks, generates the two
# standard databases once (ten years of daily records for 100 and for 1,000
# people), runs every Google Benchmark suite on both and prints the table.
#   VELMORA_BENCH_DATA=DIR         where the generated files live (default: ../bench-data,
#                                  beside the repository, never inside it)
#   VELMORA_BENCH_BUILD=DIR        build folder (default: build-bench)
#   VELMORA_BENCH_REPETITIONS=N    repetitions of each benchmark, medians reported (default 5)
#   VELMORA_BENCH_SERVER_ONLY=1    only the server rows (a PostgreSQL server the run starts itself)
# Further arguments go to velmora-bench, e.g. --benchmark_filter=MonthGrid.
# The script fails when a benchmark ends with an error (the table lists it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BENCH_BUILD:-$root/build-bench}
data=${VELMORA_BENCH_DATA:-$(dirname "$root")/bench-data}
repetitions=${VELMORA_BENCH_REPETITIONS:-5}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the clone, so that another clone of the same sources hits the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
fi
echo "== build (Release) in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target velmora velmora-gendata velmora-peakrss velmora-bench velmora-importbaseline \
  velmora-pgserver

mkdir -p "$data"
generate() { # label people
  if [[ ! -f "$data/$1.dat" ]]; then
    echo "== generating $data/$1.dat: $2 people, ten years"
    "$build/bench/velmora-gendata" --people "$2" --years 10 --out "$data/$1.dat" 2>"$data/gendata-$1.log"
  fi
}
generate household 100
generate agency 1000

results="$data/results-$(date +%Y%m%d-%H%M%S).json"
files=()
if [[ -z "${VELMORA_BENCH_SERVER_ONLY:-}" ]]; then
  echo "== benchmarks ($repetitions repetitions, medians)"
  VELMORA_BENCH_DATA="$data" QT_QPA_PLATFORM=offscreen "$build/bench/velmora-bench" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json "$@"
  echo "== exports against the sqlcipher shell ($repetitions repetitions, medians)"
  exports="${results%.json}-export.json"
  python3 "$root/bench/bench_export.py" "$build/src/velmora" "$data" "$exports" "$repetitions"
  echo "== backups against cp + sync of the same file ($repetitions repetitions, medians)"
  backups="${results%.json}-backup.json"
  python3 "$root/bench/bench_backup.py" "$build/src/velmora" "$data" "$backups" "$repetitions"
  echo "== imports of everyone's records from CSV against a bare insert ($repetitions repetitions, medians)"
  imports="${results%.json}-import.json"
  python3 "$root/bench/bench_import.py" "$build/src/velmora" "$build/bench/velmora-importbaseline" "$data" "$imports" \
    "$repetitions"
  files+=("$results" "$exports" "$backups" "$imports")
fi
echo "== on a PostgreSQL server of this run's own, Unix socket ($repetitions repetitions, medians)"
servers="${results%.json}-server.json"
server_rows="${results%.json}-server-bench.json"
python3 "$root/bench/bench_server.py" "$build/src/velmora" "$build/bench/velmora-bench" "$build/bench/velmora-pgserver" \
  "$data" "$servers" "$server_rows" "$repetitions"
files+=("$server_rows" "$servers")
echo
status=0
python3 "$root/bench/benchtable.py" "${files[@]}" || status=$?
echo
echo "Full results: ${files[*]}"
exit "$status"
