#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds and runs with (skipped when
# they are all there already). Extra package names on the command line are
# installed too (CI adds clang for the fuzz targets).
set -euo pipefail
packages=(cmake g++ make ninja-build ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl-dev libgl1-mesa-dri libglm-dev libbullet-dev
  libsqlite3-dev libyaml-cpp-dev libstb-dev fonts-dejavu-core libcli11-dev
  xvfb xauth locales-all xdg-utils librsvg2-bin desktop-file-utils appstream dpkg-dev file groff-base "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
