#!/usr/bin/env bash
# Installs the dependencies, builds the suite and starts its launcher.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
bash scripts/build.sh
exec build/bin/toolbox
