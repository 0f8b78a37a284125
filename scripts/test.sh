#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite through ctest, then the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# bounded run of every fuzz target.
#   VELMORA_SKIP_SANITIZE=1   skip the sanitizer stage
#   VELMORA_SKIP_FUZZ=1       skip the fuzz stage
#   VELMORA_FUZZ_SECONDS=N    time for each fuzz target (default 30)
# A test that skips a case (QSKIP) passes in ctest's eyes. The skips are counted
# and listed at the end, and the run fails on a skip this machine should not
# have: every tool the tests use comes with `scripts/install-deps.sh --test`, so
# only a skip for want of root rights is expected, and only when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
passed=0
timings=()
stage_start=$SECONDS
# Notes how long the stage that just ended took; the summary lists them.
stage_done() {
  timings+=("$1 $((SECONDS - stage_start)) s")
  stage_start=$SECONDS
}
log=$(mktemp)
skips=$(mktemp)
trap 'rm -f "$log" "$skips"' EXIT

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the clone, so that another clone of the same sources hits the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
fi

# Runs ctest in a build folder (the first argument), adds its test count to the
# total and keeps the skip lines of every test's output, which ctest logs whole.
run_ctest() {
  local build=$1
  shift
  ctest --test-dir "$build" "$@" 2>&1 | tee "$log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${count:-0}))
  grep -a '^SKIP   : ' "$build/Testing/Temporary/LastTest.log" >>"$skips" || true
}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON -DVELMORA_WERROR=ON \
  "${launcher[@]}"
cmake --build build -j"$jobs"
stage_done "build"
run_ctest build --output-on-failure -j"$jobs"
stage_done "tests"

if [[ "${VELMORA_SKIP_SANITIZE:-}" != 1 ]]; then
  echo "== the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON \
    "${launcher[@]}"
  cmake --build build-asan -j"$jobs"
  stage_done "sanitizer build"
  # Any report fails the test that caused it.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_ctest build-asan --output-on-failure -j"$jobs"
  stage_done "sanitizer tests"
fi

if [[ "${VELMORA_SKIP_FUZZ:-}" != 1 ]]; then
  echo "== fuzzing"
  scripts/fuzz.sh
  passed=$((passed + $(ls tests/fuzz/fuzz_*.cpp | wc -l)))
  stage_done "fuzzing"
fi
echo "== time taken: ${timings[*]/%/;} total $SECONDS s"

skipped=$(wc -l <"$skips")
echo "== $skipped skipped test cases"
unexpected=0
while IFS= read -r line; do
  echo "$line"
  if [[ $(id -u) -eq 0 || "$line" != *"needs root"* ]]; then
    unexpected=$((unexpected + 1))
  fi
done <"$skips"
if ((unexpected)); then
  echo "velmora: $unexpected skip(s) not expected on this machine (install the tools with scripts/install-deps.sh --test)" >&2
  echo "velmora: $passed passed, 1 failed, $skipped skipped"
  exit 1
fi
echo "velmora: $passed passed, 0 failed, $skipped skipped"
