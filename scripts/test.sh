#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite through ctest, then the suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# bounded run of every fuzz target.
#   VELMORA_SKIP_SANITIZE=1   skip the sanitizer stage
#   VELMORA_SKIP_FUZZ=1       skip the fuzz stage
#   VELMORA_FUZZ_SECONDS=N    time for each fuzz target (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
passed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs ctest in a build folder and adds its test count to the total.
run_ctest() {
  "$@" 2>&1 | tee "$log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${count:-0}))
}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON -DVELMORA_WERROR=ON
cmake --build build -j"$jobs"
run_ctest ctest --test-dir build --output-on-failure -j"$jobs"

if [[ "${VELMORA_SKIP_SANITIZE:-}" != 1 ]]; then
  echo "== the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON
  cmake --build build-asan -j"$jobs"
  # Any report fails the test that caused it.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_ctest ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

if [[ "${VELMORA_SKIP_FUZZ:-}" != 1 ]]; then
  echo "== fuzzing"
  scripts/fuzz.sh
  passed=$((passed + $(ls tests/fuzz/fuzz_*.cpp | wc -l)))
fi

echo "velmora: $passed passed, 0 failed"
