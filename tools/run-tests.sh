#!/usr/bin/env bash
# Builds everything and runs every test (unit tests, scenario scripts, the
# windowed checks) with a private Xvfb display, so the GL and window tests run
# the same on a desktop, a server and CI.
#   bash tools/run-tests.sh [PRESET]   (default, sanitize or tsan; see CMakePresets.json)
# The default run then builds the browser build and runs its tests too
# (tools/web/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
began=$SECONDS
bash tools/deps.sh
bash tools/configure.sh "$preset"
cmake --build --preset "$preset" -j "$(nproc)"

# Xvfb picks a free display number itself (-displayfd), so runs side by side
# never share or fight over one.
if command -v Xvfb >/dev/null 2>&1; then
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
  read -r number <"$fifo" || true
  [ -n "${number:-}" ] || { echo "run-tests: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
fi
dir=build
[ "$preset" = default ] || dir="build-$preset"
# One test per core: the preset's job count is for the large machines.
rc=0
bash tools/ctest-costs.sh restore "$dir" "$preset"
ctest --preset "$preset" -j "$(nproc)" || rc=$?
bash tools/ctest-costs.sh save "$dir" "$preset"
# Every level's autopilot time against its limit, pass or fail.
grep -h '^playability:' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
echo "run-tests: $preset build and tests took $((SECONDS - began)) s"
# The phone's build is the same game: its tests belong to every test run
# (CI runs them as a stage of its own, with CRUDEHAUL_WEB_TESTS=0 here).
if [ "$preset" = default ] && [ "$rc" -eq 0 ] && [ "${CRUDEHAUL_WEB_TESTS:-1}" != 0 ]; then
  web=$SECONDS
  bash tools/web/test.sh || rc=$?
  echo "run-tests: the browser build and its tests took $((SECONDS - web)) s"
fi
exit "$rc"
