#!/usr/bin/env bash
# Builds everything and runs every test (unit tests, scenario scripts, the
# windowed checks) on a private Xvfb display, so the GL and window tests run
# the same on a desktop, a server and CI.
#   bash tools/run-tests.sh [PRESET]   (default, sanitize or tsan; see CMakePresets.json)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash tools/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# One test per core: the preset's job count is for the large machines.
test=(ctest --preset "$preset" -j "$(nproc)")
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "${test[@]}"
else
  "${test[@]}"
fi
