#!/usr/bin/env bash
# Builds the browser build into build-web/web/ (the page, the game, its
# content pack): the libraries from Debian's sources first (cached, see
# tools/web/deps.sh), then the game with Debian's emscripten.
#   bash tools/web/build.sh            then: node tools/web/serve.mjs build-web/web
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$(bash tools/web/deps.sh | tail -n 1)
export CRUDEHAUL_WEB_PREFIX="$prefix"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "built build-web/web/ (serve it with: node tools/web/serve.mjs build-web/web)"
