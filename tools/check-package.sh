#!/usr/bin/env bash
# Builds the .deb from a build folder, unpacks it into a throwaway root and
# checks it as a player's machine would see it: the unpacked game finds its
# own content, plays a scenario headless, passes --check, and its desktop
# entry and metainfo validate. Also holds the package to its size and its
# declared dependencies.
#   bash tools/check-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/out/*.deb)"
echo "package: $(basename "$deb")"

fail() { echo "check-package: $*" >&2; exit 1; }
size_kib="$(dpkg-deb -f "$deb" Installed-Size)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "installed size: $((size_kib / 1024)) MiB; depends: $depends"
[ "$size_kib" -le $((50 * 1024)) ] || fail "installed size ${size_kib} KiB is over 50 MiB"
for need in libsdl2 libsqlite3 xdg-utils fonts-dejavu-core; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need"
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/crudehaul usr/share/applications/io.crudehaul.CrudeHaul.desktop \
    usr/share/metainfo/io.crudehaul.CrudeHaul.metainfo.xml usr/share/man/man6/crudehaul.6.gz \
    usr/share/icons/hicolor/scalable/apps/crudehaul.svg usr/share/icons/hicolor/48x48/apps/crudehaul.png \
    usr/share/icons/hicolor/128x128/apps/crudehaul.png usr/share/icons/hicolor/256x256/apps/crudehaul.png \
    usr/share/crudehaul/content/scenes/Boot.yaml; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
file "$root/usr/bin/crudehaul" | grep -q "stripped" && ! file "$root/usr/bin/crudehaul" | grep -q "not stripped" ||
  fail "the binary is not stripped"

desktop-file-validate "$root/usr/share/applications/io.crudehaul.CrudeHaul.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/io.crudehaul.CrudeHaul.metainfo.xml" >/dev/null

game="$root/usr/bin/crudehaul"
"$game" --version | grep -qx "crudehaul [0-9.]*" || fail "--version does not print the version"
# From somewhere else than the source tree, with no --content: it must find
# the content it was installed with.
cd "$work"
out="$("$game" --check 2>&1)" || fail "--check over the installed content: $out"
grep -q "$root/usr/share/crudehaul/content" <<<"$out" || fail "--check did not use the installed content: $out"
SDL_AUDIODRIVER=dummy "$game" --headless --script "$src/tests/scenarios/boot_to_main_menu.scenario" \
  --prefs "$work/prefs.sqlite3" || fail "the unpacked game failed the boot scenario"
echo "check-package: all good"
