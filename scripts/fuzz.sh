#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs each one
# for the given number of seconds (default 300) on a copy of its corpus in fuzz/corpus/<target>/.
# A crash or a broken property stops the script; the input that caused it is kept in
# build-fuzz/artifacts/. New inputs found stay in build-fuzz/corpus/<target>/ (copy the good
# ones into fuzz/corpus/ by hand). Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAREL_FUZZ=ON >/dev/null
cmake --build "$dir" --target fuzz_targets --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/artifacts"
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  work="$dir/corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  cp "$corpus"* "$work/"
  log="$dir/$target.log"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" "$work" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target: FAILED (log $log)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: $runs executions in $seconds s, corpus $(ls "$work" | wc -l) inputs"
done
