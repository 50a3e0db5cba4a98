#!/usr/bin/env bash
# Time from exec to the first picture on screen, read from outside the game:
# tools/firstpicture starts the program and reads an Xvfb screen whose root
# is black until a pixel is not. The floor program (an SDL2 window, a GL
# context and one cleared frame) shows what opening the window costs alone;
# the game's own figure (--stats, from main() to its first drawn frame) is
# printed beside. Warm cache: one unmeasured start of each first.
#   bash bench/first-picture.sh [BUILD_DIR] [RUNS]
# CORES=13,14 pins to other cores (default 0,1). Figures are reported, never
# judged: the exit status is 0 whatever they are.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-9}
exe="$build/crudehaul"
floor="$build/tools/memfloor/crudehaul_memfloor"
clock="$build/tools/firstpicture/crudehaul_firstpicture"
for f in "$exe" "$floor" "$clock"; do
  [ -x "$f" ] || { echo "first-picture: no $f (build first; the clock needs libx11-dev)" >&2; exit 2; }
done
if [ -z "${CRUDEHAUL_FIRST_PICTURE_INSIDE:-}" ]; then
  CRUDEHAUL_FIRST_PICTURE_INSIDE=1 exec taskset -c "${CORES:-0,1}" xvfb-run -a -s "-screen 0 1280x720x24 -br" \
    bash "$0" "$build" "$runs"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
measure() {  # NAME COMMAND...
  local name=$1 i
  shift
  "$clock" -- "$@" >/dev/null 2>&1 || true  # warms the file cache and the shader cache
  for ((i = 0; i < runs; i++)); do
    "$clock" -- "$@" 2>>"$tmp/$name.err" | sed -n 's/^first picture \([0-9.]*\) ms.*/\1/p' >>"$tmp/$name.ms"
  done
}
measure floor "$floor" --seconds 5
measure game "$exe" --prefs "$tmp/game.sqlite3" --seconds 5
inside=()
for ((i = 0; i < runs; i++)); do
  inside+=("$("$exe" --prefs "$tmp/stats.sqlite3" --stats --seconds 0.5 2>/dev/null | sed -n 's/.*first picture \([0-9.]*\) ms.*/\1/p')")
done
printf '%s\n' "${inside[@]}" >"$tmp/inside.ms"
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) { print "? | ? | ?"; exit }
  printf "%.1f | %.1f | %.1f", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
echo "| first picture, $runs runs, warm cache | median ms | min ms | max ms |"
echo "|---|---|---|---|"
echo "| floor: SDL2 window + GL context + one cleared frame, from exec (outside) | $(stats "$tmp/floor.ms") |"
echo "| game: boot card, from exec (outside) | $(stats "$tmp/game.ms") |"
echo "| game: boot card, from main() (--stats, inside) | $(stats "$tmp/inside.ms") |"
median=$(sort -n "$tmp/game.ms" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] + 0 }')
awk -v m="$median" 'BEGIN { printf "goal: boot card at most 150 ms from exec: %.1f ms, %s\n", m, m <= 150 ? "met" : "missed" }'
