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
# The demo's own last line says how far it drove; the way to a window comes
# after it, as the last thing on the screen.
window_help() {
  cat >&2 <<'TEXT'
To play it yourself, in a window:
  - run bash tools/run-game.sh from a desktop session (X11 or Wayland), or
  - start a virtual display and look at it remotely, e.g.
      Xvfb :1 -screen 0 1280x720x24 & DISPLAY=:1 bash tools/run-game.sh
TEXT
}
echo "No display found, so there is no window to open. Here is the attract demo instead," \
  "headless: level 1 on the autopilot for a minute of game time." >&2
rc=0
./build/crudehaul --headless --demo-level 1 "$@" || rc=$?
window_help
exit "$rc"
