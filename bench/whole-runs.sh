#!/usr/bin/env bash
# The game as a player runs it, on two pinned cores under Xvfb with Mesa's
# software GL: the main menu left idle, then the autopilot driving a level
# (the test track unless SCENE names another). Prints one table of frame
# times, memory, CPU and the time to the first picture.
#   bash bench/whole-runs.sh [BUILD_DIR] [MENU_SECONDS] [DEMO_SECONDS] [SCENE]
# QUALITY=low|medium|high picks the rendering tier (default: the game's own pick);
# CORES=2,3 pins to other cores (default 0,1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
menu_s=${2:-20}
demo_s=${3:-60}
scene=${4:-TestTrack}
quality=()
[ -n "${QUALITY:-}" ] && quality=(--quality "$QUALITY")
exe="$build/crudehaul"
[ -x "$exe" ] || { echo "whole-runs: no $exe (build first)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
run() {  # NAME ARGS...
  local name=$1; shift
  taskset -c "${CORES:-0,1}" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --prefs "$tmp/$name.sqlite3" --stats "${quality[@]}" "$@" 2>"$tmp/$name.err" | tail -1 >"$tmp/$name.out" || {
    echo "whole-runs: $name failed:" >&2; cat "$tmp/$name.err" >&2; exit 1; }
}
run menu --seconds "$menu_s"
run demo --demo --scene "$scene" --seconds "$demo_s"
printf '| run | fps | p50 ms | p95 ms | p99 ms | worst ms | draw calls | triangles | RssAnon MiB | RssFile MiB | CPU cores | first picture ms |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
for name in menu demo; do
  line=$(cat "$tmp/$name.out")
  pick() { sed -n "s/.*$1 \([0-9.?-]*\).*/\1/p" <<<"$line"; }
  label=$name; [ "$name" = demo ] && label="demo ($scene)"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" \
    "$(pick fps)" "$(pick p50)" "$(pick p95)" "$(pick p99)" "$(pick worst)" \
    "$(sed -n 's/.*last frame \([0-9]*\) draw calls.*/\1/p' <<<"$line")" \
    "$(sed -n 's/.*draw calls, \([0-9]*\) triangles.*/\1/p' <<<"$line")" \
    "$(pick RssAnon)" "$(pick RssFile)" "$(pick CPU)" "$(sed -n 's/.*first picture \([0-9.]*\) ms.*/\1/p' <<<"$line")"
done
