#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of its
# committed seed corpus, as many at once as there are cores.
#   VELMORA_FUZZ_SECONDS (default 30) sets the time of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${VELMORA_FUZZ_SECONDS:-30}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the clone, so that another clone of the same sources hits the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF "${launcher[@]}"
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build build-fuzz -j"$(nproc)" --target $targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one target on a copy of its corpus; its log and exit status are left in $work.
fuzz_one() {
  local target=$1
  local corpus="$work/$target.corpus"
  mkdir "$corpus"
  cp -r "tests/fuzz/corpus/${target#fuzz_}/." "$corpus/"
  local status=0
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" >"$work/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

echo "== fuzzing each target for ${seconds}s, $(nproc) at once"
running=0
for target in $targets; do
  if ((running >= $(nproc))); then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in $targets; do
  status=$(cat "$work/$target.status")
  echo "== $target"
  grep -E '(DONE|stat::number_of_executed_units|ERROR|SUMMARY|runtime error)' "$work/$target.log" || true
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$work/$target.log"
    echo "fuzz target $target failed" >&2
    failed=1
  fi
done
exit "$failed"
