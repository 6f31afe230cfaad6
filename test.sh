#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#   ./test.sh [--sanitize] [ctest options...]
#   --sanitize  builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer
#               (ZZ_SANITIZE=ON) and runs the tests there: a use after free, a leak or undefined
#               behaviour then fails its test.
set -euo pipefail
cd "$(dirname "$0")"
build=build
options=()
if [ "${1:-}" = --sanitize ]; then
  build=build-sanitize
  options=(-DZZ_SANITIZE=ON)
  shift
fi
bash scripts/deps.sh
bash scripts/build.sh "$build" "${options[@]}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
