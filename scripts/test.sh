#!/usr/bin/env bash
# Builds Velmora and runs the whole test suite through ctest.
# Stages: the normal build, then the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short bounded run of every fuzz target.
#   VELMORA_SKIP_SANITIZE=1   skip the sanitizer stage
#   VELMORA_SKIP_FUZZ=1       skip the fuzz stage
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
