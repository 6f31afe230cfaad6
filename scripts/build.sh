#!/usr/bin/env bash
# Configures and builds into build/ (programs and delivered files in build/bin), or into the
# folder given with the CMake options that follow it:
#   scripts/build.sh [folder [cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}" >/dev/null
cmake --build "$build" -j "$(nproc)"
