#!/usr/bin/env bash
# Builds the project twice (plain, and with ASan+UBSan) and runs every test in both builds, then
# builds the fuzz targets and runs each for a short while on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for variant in "" --sanitize; do
  scripts/build.sh $variant
  dir=build; [ -n "$variant" ] && dir=build-asan
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 120
done
scripts/fuzz.sh 10
