#!/usr/bin/env bash
# Builds the game and starts it: in a window where there is a display,
# otherwise headless (and it says so).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target crudehaul
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/crudehaul "$@"
fi
echo "No display found: running headless. Use a desktop session for the window," \
     "or e.g. ./build/crudehaul --headless --script tests/scenarios/boot_to_main_menu.scenario"
exec ./build/crudehaul --headless "$@"
