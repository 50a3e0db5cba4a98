#!/usr/bin/env bash
# Taps and holds a player would make in the game's window, AT seconds after
# it shows, for bench/web-vs-desktop.sh's desktop runs:
#   bash bench/web/player-input.sh AT:click:X,Y ... AT:hold:X,Y
# (the left button at screen pixels on $DISPLAY, through xdotool).
set -euo pipefail
xdotool search --sync --onlyvisible --name 'Crude Haul' >/dev/null || exit 1
shown=$(date +%s.%N)
for step in "$@"; do
  IFS=: read -r at what x <<<"$step"
  y=${x#*,} x=${x%,*}
  wait=$(awk -v at="$at" -v from="$shown" -v now="$(date +%s.%N)" 'BEGIN { d = at - (now - from); print d > 0 ? d : 0 }')
  sleep "$wait"
  case $what in
    click) xdotool mousemove "$x" "$y" click 1 ;;
    hold) xdotool mousemove "$x" "$y" mousedown 1 ;;
    *) echo "bad input step $step" >&2; exit 1 ;;
  esac
done
