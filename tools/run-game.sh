#!/usr/bin/env bash
# Builds the game and starts it: in a window where there is a display,
# otherwise headless (and it says so).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/configure.sh default
cmake --build --preset default -j "$(nproc)" --target crudehaul
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/crudehaul "$@"
fi
cat >&2 <<'TEXT'
No display found, so there is no window to open. To play:
  - run this from a desktop session (X11 or Wayland), or
  - start a virtual display and look at it remotely, e.g.
      Xvfb :1 -screen 0 1280x720x24 & DISPLAY=:1 bash tools/run-game.sh
Meanwhile, here is the attract demo, headless: level 1 on the autopilot for a minute of game time.
TEXT
./build/crudehaul --headless --demo-level 1 "$@"
