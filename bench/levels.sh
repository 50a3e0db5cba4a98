#!/usr/bin/env bash
# Every level of both modes as a player sees it: the autopilot drives each one
# for a while on two pinned cores under Xvfb with Mesa's software GL, at the
# tier the game picks (or QUALITY's). Prints one table, a row a level (frame
# rate, frame-time percentiles, draw calls, triangles, memory, the tier it
# ended at, the game's CPU time a frame), the worst level, and how many
# levels meet the frame goals.
# Figures are reported, never judged: the exit status says only whether
# every run ran.
#   bash bench/levels.sh [BUILD_DIR] [SECONDS]
# CORES=11,12 pins the runs (default 0,1); QUALITY=low|medium|high holds a
# tier; MODES="1" and LEVELS="1 5" pick runs; REPEAT=3 runs each level three
# times and prints the median of each figure; SIZE=WxH (default 1280x720);
# EXE=FILE runs another build of the game (one kept from before a change).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
size=${SIZE:-1280x720}
repeat=${REPEAT:-1}
quality=()
[ -n "${QUALITY:-}" ] && quality=(--quality "$QUALITY")
exe=${EXE:-$build/crudehaul}
[ -x "$exe" ] || { echo "levels: no $exe (build first)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy

# One run's stats line as "fps p50 p95 p99 calls triangles anon file cpu tier".
run() {  # MODE LEVEL N
  local name="m$1-l$2-$3"
  taskset -c "${CORES:-0,1}" xvfb-run -a -s "-screen 0 ${size}x24" \
    "$exe" --prefs "$tmp/$name.sqlite3" --stats --size "$size" "${quality[@]}" \
    --demo-level "$2" --demo-mode "$1" --seconds "$seconds" 2>"$tmp/$name.err" | tail -1 >"$tmp/$name.out" || {
    echo "levels: mode $1 level $2 failed:" >&2; tail -20 "$tmp/$name.err" >&2; return 1; }
  local line tier
  line=$(cat "$tmp/$name.out")
  pick() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" <<<"$line"; }
  # The tier it ended at: the last step it took, else the one it started at.
  tier=$(sed -n 's/.*drawing at the \([a-z]*\) tier.*/\1/p' "$tmp/$name.err" | tail -1)
  tier=${tier:-${QUALITY:-auto}}
  # The rate while playing (1000 / mean frame), not counting the load before the first frame.
  # The game's CPU time a frame (all its threads): steadier than frame times
  # when other work shares the cores.
  local cpu
  cpu=$(sed -n 's/^frames \([0-9]*\),.*CPU \([0-9.]*\) cores over \([0-9.]*\) s.*/\1 \2 \3/p' <<<"$line" |
    awk '{ printf "%.1f", ($1 > 0 ? $2 * $3 * 1000 / $1 : 0) }')
  printf '%s %s %s %s %s %s %s %s %s %s\n' \
    "$(awk -v m="$(pick mean)" 'BEGIN { printf "%.1f", (m > 0 ? 1000 / m : 0) }')" \
    "$(pick p50)" "$(pick p95)" "$(pick p99)" \
    "$(sed -n 's/.*last frame \([0-9]*\) draw calls.*/\1/p' <<<"$line")" \
    "$(sed -n 's/.*draw calls, \([0-9]*\) triangles.*/\1/p' <<<"$line")" \
    "$(pick RssAnon)" "$(pick RssFile)" "$cpu" "$tier"
}

# The median of each column over the repeats (the tier: the last run's).
median() {
  awk '{ for (i = 1; i <= NF; ++i) v[NR, i] = $i; n = NR; f = NF }
       END {
         for (i = 1; i <= f; ++i) {
           if (i == f) { printf "%s\n", v[n, i]; break }
           m = 0; for (r = 1; r <= n; ++r) a[++m] = v[r, i]
           for (x = 1; x <= m; ++x) for (y = x + 1; y <= m; ++y) if (a[y] + 0 < a[x] + 0) { t = a[x]; a[x] = a[y]; a[y] = t }
           printf "%s ", (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
         }
       }'
}

rows="$tmp/rows"
: >"$rows"
failed=0
for mode in ${MODES:-1 2}; do
  for level in ${LEVELS:-1 2 3 4 5 6 7 8 9 10}; do
    echo "levels: mode $mode level $level (${seconds} s x $repeat)" >&2
    : >"$tmp/reps"
    for ((n = 1; n <= repeat; ++n)); do
      run "$mode" "$level" "$n" >>"$tmp/reps" || failed=1
    done
    [ -s "$tmp/reps" ] && echo "$mode $level $(median <"$tmp/reps")" >>"$rows"
  done
done

printf '\nEvery level on the autopilot, %s s a run (median of %s), %s under Xvfb, cores %s, tier %s\n\n' \
  "$seconds" "$repeat" "$size" "${CORES:-0,1}" "${QUALITY:-picked by the game}"
printf '| mode | level | fps | p50 ms | p95 ms | p99 ms | draw calls | triangles | RssAnon MiB | RssFile MiB | CPU ms a frame | tier |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
awk '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12 }' "$rows"
if [ -s "$rows" ]; then
  echo
  sort -k3,3g "$rows" | head -1 | awk '{ printf "worst level by fps: mode %s level %s, %s fps\n", $1, $2, $3 }'
  sort -k5,5gr "$rows" | head -1 | awk '{ printf "worst level by p95: mode %s level %s, %s ms\n", $1, $2, $5 }'
  awk '{ n++; if ($3 >= 59.5) f++; if ($5 <= 20) p++; if ($3 >= 59.5 && $5 <= 20) b++ }
       END { printf "60 fps (59.5 or more): %d of %d levels; p95 at most 20 ms: %d of %d; both: %d of %d\n", f, n, p, n, b, n }' "$rows"
fi
exit "$failed"
