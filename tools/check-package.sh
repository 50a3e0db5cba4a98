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
    usr/share/crudehaul/content/scenes/Boot.yaml usr/share/doc/crudehaul/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
file "$root/usr/bin/crudehaul" | grep -q "stripped" && ! file "$root/usr/bin/crudehaul" | grep -q "not stripped" ||
  fail "the binary is not stripped"

# The copyright file in Debian's machine-readable form: the format line
# first; each Files paragraph with its Copyright and License; every licence
# it names has its text; and the game's own licence is the one its metainfo
# gives.
copyright="$root/usr/share/doc/crudehaul/copyright"
awk -v metainfo_licence="$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' \
    "$root/usr/share/metainfo/io.crudehaul.CrudeHaul.metainfo.xml")" '
  function bad(why) { print "copyright: paragraph " n ": " why > "/dev/stderr"; failed = 1 }
  function close_paragraph() {
    if (!started) return
    if (n == 1 && first !~ /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/$/)
      bad("the first line is not the 1.0 Format line")
    if (files != "") {
      if (!has_copyright) bad("Files: " files " has no Copyright")
      if (licence == "") bad("Files: " files " has no License")
      else used[licence] = 1
      if (text) texts[licence] = 1
      if (files == "*") own = licence
    } else if (n > 1 && licence != "") {
      if (text) texts[licence] = 1; else bad("License: " licence " has no text")
    }
    started = 0; files = ""; licence = ""; has_copyright = 0; text = 0
  }
  /^[ \t]*$/ { close_paragraph(); next }
  !started { started = 1; n++; first = $0 }
  /^Files:/ { files = $2 }
  /^Copyright:/ { has_copyright = 1 }
  /^License:/ { licence = $2; field = "License"; next }
  /^[A-Za-z-]+:/ { field = "" ; next }
  /^ / && field == "License" { text = 1 }
  END {
    close_paragraph()
    for (l in used) if (!(l in texts)) { print "copyright: no text for License " l > "/dev/stderr"; failed = 1 }
    if (own != metainfo_licence) { print "copyright: Files: * is " own ", the metainfo says " metainfo_licence > "/dev/stderr"; failed = 1 }
    exit failed
  }' "$copyright" || fail "the copyright file is not machine-readable DEP-5 as it should be"

# The installed man page lists what the installed game's --help lists.
gunzip -c "$root/usr/share/man/man6/crudehaul.6.gz" >"$work/crudehaul.6"
bash "$src/tools/check-man-page.sh" "$root/usr/bin/crudehaul" "$work/crudehaul.6" >/dev/null

desktop-file-validate "$root/usr/share/applications/io.crudehaul.CrudeHaul.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/io.crudehaul.CrudeHaul.metainfo.xml" >/dev/null

game="$root/usr/bin/crudehaul"
"$game" --version | grep -qx "crudehaul [0-9.]*" || fail "--version does not print the version"
# From somewhere else than the source tree, with no --content: it must find
# the content it was installed with.
cd "$work"
out="$("$game" --check 2>&1)" || fail "--check over the installed content: $out"
grep -q "$root/usr/share/crudehaul/content" <<<"$out" || fail "--check did not use the installed content: $out"
# An installed copy that has lost its content says so and stops; it never
# plays the builder's source tree instead.
bare="$work/bare"
mkdir -p "$bare/usr/bin" && cp "$game" "$bare/usr/bin/"
rc=0
out="$("$bare/usr/bin/crudehaul" --check 2>&1)" || rc=$?
[ "$rc" -eq 2 ] && grep -q "no content at $bare/usr/share/crudehaul/content" <<<"$out" ||
  fail "an installed copy without its content: exit $rc, $out"
SDL_AUDIODRIVER=dummy "$game" --headless --script "$src/tests/scenarios/boot_to_main_menu.scenario" \
  --prefs "$work/prefs.sqlite3" || fail "the unpacked game failed the boot scenario"
echo "check-package: all good"
