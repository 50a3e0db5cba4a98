#!/usr/bin/env bash
# The game's memory against the floor: the floor program (an SDL2 window, a
# GL context and one cleared frame: tools/memfloor) and the game, the idle
# main menu and levels of mode 1 on the autopilot, each run alone on the same
# pinned cores under one Xvfb at 1280x720 and sampled from outside every 20 ms,
# after an unmeasured run that warms the shader caches. Prints one markdown
# table (steady figures: the median of the last quarter of each run; peak: the
# highest sample) and a line per goal met or missed
# (figures are reported, never judged: the exit status is 0 whatever they are).
#   bash bench/memory.sh [BUILD_DIR] [MENU_SECONDS] [LEVEL_SECONDS] [LEVELS]
# LEVELS is a list such as "1 4 10" (default: 1 to 10). CORES=13,14 pins to
# other cores (default 0,1); QUALITY=low|medium|high picks the tier.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
menu_s=${2:-15}
level_s=${3:-20}
levels=${4:-1 2 3 4 5 6 7 8 9 10}
exe="$build/crudehaul"
floor="$build/tools/memfloor/crudehaul_memfloor"
for f in "$exe" "$floor"; do
  [ -x "$f" ] || { echo "memory: no $f (build first)" >&2; exit 2; }
done
# One display server for every run, black and pinned with the runs; the
# script runs itself again inside it.
if [ -z "${CRUDEHAUL_MEMORY_INSIDE:-}" ]; then
  CRUDEHAUL_MEMORY_INSIDE=1 exec taskset -c "${CORES:-0,1}" xvfb-run -a -s "-screen 0 1280x720x24 -br" \
    bash "$0" "$build" "$menu_s" "$level_s" "$levels"
fi
. bench/memory-lib.sh
quality=()
[ -n "${QUALITY:-}" ] && quality=(--quality "$QUALITY")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
run() {  # NAME SECONDS COMMAND...
  local name=$1 seconds=$2 pid
  shift 2
  "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  pid=$!
  mem_watch "$pid" "$tmp/$name.mem"
  wait "$pid" || { echo "memory: $name failed:" >&2; cat "$tmp/$name.err" >&2; exit 1; }
  echo "$name $(mem_figures "$tmp/$name.mem") $(mem_peak_time "$tmp/$name.mem")" >>"$tmp/figures"
}
# Unmeasured: a fresh build compiles its shaders once and keeps them in the
# shader caches; the GL compiler's own tables would be counted otherwise.
"$exe" "${quality[@]}" --demo-level 1 --frames 5 >/dev/null 2>&1 || true
run floor 3 "$floor" --seconds 3 --size 1280x720
run menu "$menu_s" "$exe" --prefs "$tmp/menu.sqlite3" "${quality[@]}" --seconds "$menu_s"
for n in $levels; do
  run "level$n" "$level_s" "$exe" "${quality[@]}" --demo-level "$n" --seconds "$level_s"
done
awk -v menu_goal=15 -v level_goal=40 '
  $1 == "floor" { fr = $2; fa = $3; ff = $4 }
  { name[NR] = $1; r[NR] = $2; a[NR] = $3; f[NR] = $4; pr[NR] = $5; pa[NR] = $6; pt[NR] = $7 }
  END {
    print "| run | RSS MiB | RssAnon MiB | RssFile MiB | RSS above floor | anon above floor | file above floor | peak RSS | peak anon (at s) |"
    print "|---|---|---|---|---|---|---|---|---|"
    for (i = 1; i <= NR; i++) {
      label = name[i]; sub(/^level/, "level ", label)
      if (label == "menu") label = "menu (idle)"
      if (name[i] == "floor") { above = "-"; aa = "-"; af = "-" }
      else { above = sprintf("%+.1f", r[i] - fr); aa = sprintf("%+.1f", a[i] - fa); af = sprintf("%+.1f", f[i] - ff) }
      printf "| %s | %.1f | %.1f | %.1f | %s | %s | %s | %.1f | %.1f (%.1f) |\n", label, r[i], a[i], f[i], above, aa, af, pr[i], pa[i], pt[i] / 1000
    }
    worst = ""; wr = -1e9; wpr = -1e9
    for (i = 1; i <= NR; i++) {
      if (name[i] == "menu")
        printf "goal: idle menu at most %d MiB RSS above the floor: %+.1f MiB, %s\n", menu_goal, r[i] - fr,
               r[i] - fr <= menu_goal ? "met" : "missed"
      if (name[i] ~ /^level/ && r[i] > wr) { wr = r[i]; worst = name[i] }
      if (name[i] ~ /^level/ && pr[i] > wpr) { wpr = pr[i]; wpeak = name[i] }
    }
    if (worst != "") {
      printf "goal: every level at most %d MiB RSS above the floor: worst %s %+.1f MiB, %s\n", level_goal, worst,
             wr - fr, wr - fr <= level_goal ? "met" : "missed"
      printf "peak: highest RSS %.1f MiB in %s (%+.1f above the floor)\n", wpr, wpeak, wpr - fr
    }
  }' "$tmp/figures"
