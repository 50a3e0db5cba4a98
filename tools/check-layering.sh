#!/bin/sh
# Core and game code includes only the core's own headers (and GLM): no header
# of a backend folder of src/platform and none of the libraries the backends
# wrap. Backend folders are the ones ARCHITECTURE.md names; every other folder
# of src/platform is core.
#   tools/check-layering.sh [SOURCE_DIR]
# Exit 1 naming each offending include as file:line: text.
set -eu
cd "${1:-$(dirname "$0")/..}"
backends='sdl|gl|bullet|sqlite|ads|os|headless|stb|yaml|web'
sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \); }
files=$( {
    [ -d src/platform ] && sources src/platform -maxdepth 1
    for d in src/platform/*/; do
        [ -d "$d" ] || continue
        basename "$d" | grep -qxE "$backends" || sources "$d"
    done
    for d in core menus garage levelsetup play world settings rewards; do
        [ -d "src/$d" ] && sources "src/$d"
    done
} | LC_ALL=C sort)
[ -n "$files" ] || { echo "check-layering: no core or game sources under $(pwd)/src" >&2; exit 1; }
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
backend="[\"<]([.][.]/)*(platform/)?($backends)/"
library='<(SDL|GL/|GLES|EGL/|KHR/|bt[A-Z]|Bullet|LinearMath/|sqlite3|yaml-cpp/|stb[/_]|CLI/|emscripten)'
# shellcheck disable=SC2086
bad=$(grep -nE "$include($backend|$library)" $files || true)
if [ -n "$bad" ]; then
    echo "$bad" | sed 's/$/   (core and game code reaches backends through src\/platform interfaces)/' >&2
    exit 1
fi
echo "check-layering: $(echo "$files" | wc -l) core and game files, no backend or library header"
