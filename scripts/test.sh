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

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [[ "${VELMORA_SKIP_SANITIZE:-}" != 1 ]]; then
  echo "== the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  # Any report fails the test that caused it.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

if [[ "${VELMORA_SKIP_FUZZ:-}" != 1 ]]; then
  echo "== fuzzing"
  scripts/fuzz.sh
fi
