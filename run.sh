#!/usr/bin/env bash
# Installs the dependencies, builds the suite and starts its launcher.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
bash scripts/build.sh
# The tools keep their settings and working files in the folder they start in.
cd build/bin
exec ./toolbox
