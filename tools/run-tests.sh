#!/usr/bin/env bash
# Builds everything and runs every test (unit tests, scenario scripts, the
# windowed checks under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default
