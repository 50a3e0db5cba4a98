#!/usr/bin/env bash
# Configures a preset's build folder. A folder last configured with another
# generator (the presets moved from Makefiles to Ninja) is configured afresh:
# CMake refuses to switch generators in place.
#   bash tools/configure.sh PRESET
set -euo pipefail
cd "$(dirname "$0")/.."
preset="$1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! cmake --preset "$preset" >"$log" 2>&1; then
  if grep -q "Does not match the generator used previously" "$log"; then
    dir=build
    [ "$preset" = default ] || dir="build-$preset"
    echo "configure: $preset: the build folder used another generator; configuring it afresh" >&2
    rm -rf "${dir:?}/CMakeCache.txt" "${dir:?}/CMakeFiles"
    cmake --preset "$preset" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  else
    cat "$log" >&2
    exit 1
  fi
fi
