#!/usr/bin/env bash
# Keeps ctest's record of each test's time outside the build folder, so a
# fresh clone starts the longest tests first instead of last: on two cores a
# long test started late leaves one core idle at the end of the run.
#   bash tools/ctest-costs.sh restore|save BUILD_DIR NAME
set -euo pipefail
action="$1" dir="$2" name="$3"
kept="${XDG_CACHE_HOME:-$HOME/.cache}/crudehaul/ctest/$name-CTestCostData.txt"
data="$dir/Testing/Temporary/CTestCostData.txt"
case "$action" in
  restore)
    if [ -f "$kept" ] && [ ! -f "$data" ]; then
      mkdir -p "$(dirname "$data")"
      cp "$kept" "$data"
    fi
    ;;
  save)
    if [ -f "$data" ]; then
      mkdir -p "$(dirname "$kept")"
      cp "$data" "$kept.tmp" && mv "$kept.tmp" "$kept"
    fi
    ;;
  *) echo "ctest-costs: restore or save, not '$action'" >&2; exit 2 ;;
esac
