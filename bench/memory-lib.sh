# Memory of a running process, sampled from outside (bench/memory.sh; the
# per-level bench can call the same): source this file, then
#   mem_floor BUILD_DIR      # the floor program's "rss anon file" (MiB), run here and now
#   mem_watch PID FILE &     # one line per 20 ms until PID ends: ms VmRSS RssAnon RssFile (KiB)
#   mem_figures FILE         # "rss anon file peak_rss peak_anon" in MiB: steady
#                            # (median of the last quarter of the run) and peak
# The figures are the kernel's own (/proc/PID/status), the same for the game
# and for the floor program (tools/memfloor), so their difference is the game's.
mem_watch() {  # PID FILE
  local pid=$1 out=$2 k v rest rss anon file t0=${EPOCHREALTIME/./}
  : >"$out"
  while [ -r "/proc/$pid/status" ]; do
    rss='' anon='' file=''
    while read -r k v rest; do
      case $k in
        VmRSS:) rss=$v ;;
        RssAnon:) anon=$v ;;
        RssFile:) file=$v ;;
      esac
    done <"/proc/$pid/status" 2>/dev/null || break
    [ -n "$rss" ] && [ -n "$anon" ] && [ -n "$file" ] && echo "$(( (${EPOCHREALTIME/./} - t0) / 1000 )) $rss $anon $file" >>"$out"
    sleep 0.02
  done
}

mem_figures() {  # FILE
  awk '{ n++; t[n] = $1; r[n] = $2; a[n] = $3; f[n] = $4
         if ($2 > pr) pr = $2; if ($3 > pa) pa = $3 }
       function median(v, from, to,   m, i, j, x, s) {
         m = 0; for (i = from; i <= to; i++) s[++m] = v[i]
         for (i = 2; i <= m; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
         return s[int((m + 1) / 2)] }
       END { if (n == 0) { print "? ? ? ? ?"; exit }
             from = int(n * 3 / 4) + 1
             printf "%.1f %.1f %.1f %.1f %.1f\n", median(r, from, n) / 1024, median(a, from, n) / 1024,
                    median(f, from, n) / 1024, pr / 1024, pa / 1024 }' "$1"
}

# When in the run the anonymous memory peaked, in ms from the start of the watch.
mem_peak_time() {  # FILE
  awk '$3 > pa { pa = $3; at = $1 } END { print at + 0 }' "$1"
}

# The floor under the same display and cores: "rss anon file" in MiB of the
# floor program (tools/memfloor) holding its window for SECONDS (default 3).
mem_floor() {  # BUILD_DIR [SECONDS] [WxH]
  local out pid
  out=$(mktemp)
  "$1/tools/memfloor/crudehaul_memfloor" --seconds "${2:-3}" --size "${3:-1280x720}" >/dev/null 2>&1 &
  pid=$!
  mem_watch "$pid" "$out"
  wait "$pid" || { rm -f "$out"; echo "memory: the floor program failed" >&2; return 1; }
  mem_figures "$out" | cut -d' ' -f1-3
  rm -f "$out"
}
