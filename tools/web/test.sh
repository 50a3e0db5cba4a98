#!/usr/bin/env bash
# Builds the browser build and runs its tests: every scenario script in the
# WASM build under Node, then the page's tests in Debian's Chromium (headless,
# phone-shaped touch screens). Screenshots of each step go to build-web/shots/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/deps.sh chromium
bash tools/web/build.sh
bash tools/ctest-costs.sh restore build-web web
trap 'bash tools/ctest-costs.sh save build-web web' EXIT
ctest --test-dir build-web --output-on-failure -j "$(nproc)" -L wasm
# One browser at a time: SwiftShader draws on every core.
ctest --test-dir build-web --output-on-failure -L browser
