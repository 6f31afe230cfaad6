#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan into build-fuzz/ and runs one:
#   scripts/fuzz.sh <target> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-180}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZZ_FUZZ=ON -DZZ_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "$target"
mkdir -p build-fuzz/corpus/"$target"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 build-fuzz/corpus/"$target"
