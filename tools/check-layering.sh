#!/bin/sh
# Core and game code includes only the core's own headers (and GLM): no header
# of src/backends and none of the libraries the backends wrap.
#   tools/check-layering.sh [SOURCE_DIR]
# Exit 1 naming each offending include as file:line: text.
set -eu
cd "${1:-$(dirname "$0")/..}"
backends='sdl|gl|bullet|sqlite|ads|os|headless|stb|yaml|web'
sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \); }
files=$( {
    for d in src/core src/game; do
        [ -d "$d" ] && sources "$d"
    done
} | LC_ALL=C sort)
[ -n "$files" ] || { echo "check-layering: no core or game sources under $(pwd)/src" >&2; exit 1; }
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
backend="[\"<]([.][.]/)*(backends/)?($backends)/"
library='<(SDL|GL/|GLES|EGL/|KHR/|bt[A-Z]|Bullet|LinearMath/|sqlite3|yaml-cpp/|stb[/_]|CLI/|emscripten)'
# shellcheck disable=SC2086
bad=$(grep -nE "$include($backend|$library)" $files || true)
if [ -n "$bad" ]; then
    echo "$bad" | sed 's/$/   (core and game code reaches backends through src\/core interfaces)/' >&2
    exit 1
fi
echo "check-layering: $(echo "$files" | wc -l) core and game files, no backend or library header"
