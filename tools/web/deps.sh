#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, yaml-cpp, SQLite)
# from Debian 12's own source packages with Debian's emscripten, into a cache
# outside the checkout keyed by the packages' versions, so a second run on the
# same machine reuses them. GLM, CLI11 and stb are headers from their Debian
# packages; stb's implementation is compiled here, as Debian's libstb is
# native code.
#   bash tools/web/deps.sh        prints the prefix (the last line) when ready
# CRUDEHAUL_WEB_DEPS picks the cache folder (default ~/.cache/crudehaul/web-deps).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/deps.sh emscripten tcl dpkg-dev nodejs >&2
export NODE_PATH=/usr/share/nodejs
cache="${CRUDEHAUL_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/crudehaul/web-deps}"
# Debian's emscripten ships its system libraries built, in a cache it never
# writes (FROZEN_CACHE), so any user can build with it as it is.
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
rm -rf "$cache/emcache"  # a writable copy earlier versions of this script made

# Source lists of our own, for the archive this machine already uses, so the
# machine's own lists are never touched.
sources="$cache/apt/sources.list"
mirror=$(grep -rhoE 'https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
  | head -n 1 | tr -d ' ' || true)
mirror="${mirror:-http://deb.debian.org/debian}"
printf 'deb-src %s bookworm main\ndeb-src %s-security bookworm-security main\n' "${mirror%/}" "${mirror%/}" >"$sources"
apt_opts=(-o Dir::Etc::sourcelist="$sources" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$cache/apt/lists"
  -o Dir::Cache="$cache/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
version_of() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
packages=(libsdl2 bullet yaml-cpp sqlite3)
if [ -z "$(version_of libsdl2)" ]; then
  apt-get "${apt_opts[@]}" update -qq >&2
fi
# awk reads all of emcc's lines: with head, emcc may write into a closed pipe
# and fail the script (a BrokenPipeError under load).
key="emcc-$(emcc --version | awk 'NR == 1 {print $NF == "()" ? $(NF-1) : $NF}')-r3"
for p in "${packages[@]}"; do
  v=$(version_of "$p")
  [ -n "$v" ] || { echo "web deps: no source package $p in $mirror" >&2; exit 1; }
  key="$key-${p}_$v"
done
key=$(echo "$key" | tr -c 'A-Za-z0-9.+_\n-' '_')
prefix="$cache/$(echo "$key" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=$(nproc)
work="$cache/work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
echo "$key" >"$prefix/VERSIONS"
cd "$work"
apt-get "${apt_opts[@]}" source -qq "${packages[@]}" >&2 2>&1 | grep -v 'unsandboxed' >&2 || true
for p in "${packages[@]}"; do
  ls -d "$work/$p"-*/ >/dev/null 2>&1 || ls -d "$work"/*"${p#lib}"*/ >/dev/null 2>&1 \
    || { echo "web deps: source of $p not unpacked" >&2; exit 1; }
done
src_of() { ls -d "$work/$1"-*/ | head -n 1; }
# Exceptions cross these libraries into the game (yaml-cpp throws, the game catches).
flags="-O2 -fexceptions"
configure() {  # SOURCE_DIR CMAKE_ARGS...
  local src="$1"; shift
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" >&2
}
cmake_build() {  # SOURCE_DIR CMAKE_ARGS...
  configure "$@"
  cmake --build "$1/build-web" -j "$jobs" >&2
  cmake --install "$1/build-web" >&2
}

echo "web deps: SDL2" >&2
cmake_build "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

echo "web deps: Bullet" >&2
# Only the three libraries the game links (no soft bodies, no inverse dynamics).
bt="$(src_of bullet)"
configure "$bt" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
cmake --build "$bt/build-web" -j "$jobs" --target LinearMath BulletCollision BulletDynamics >&2
mkdir -p "$prefix/include/bullet"
(cd "$bt/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
find "$bt/build-web" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;

echo "web deps: yaml-cpp" >&2
cmake_build "$(src_of yaml-cpp)" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF

echo "web deps: SQLite" >&2
# The amalgamation is made by the source tree's own tools (tclsh), natively.
sq="$(src_of sqlite3)"
(cd "$sq" && mkdir -p amalgamation && cd amalgamation && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) >&2
emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
  -c "$sq/amalgamation/sqlite3.c" -o "$work/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$sq/amalgamation/sqlite3.h" "$sq/amalgamation/sqlite3ext.h" "$prefix/include/"

echo "web deps: headers (GLM, CLI11, stb) and stb's implementation" >&2
for d in glm CLI stb; do
  [ -d "/usr/include/$d" ] || { echo "web deps: /usr/include/$d missing (Debian package)" >&2; exit 1; }
  cp -a "/usr/include/$d" "$prefix/include/"
done
cat >"$work/stb.c" <<'C'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
C
emcc $flags -I"$prefix/include" -c "$work/stb.c" -o "$work/stb.o"
emar rcs "$prefix/lib/libstb.a" "$work/stb.o"

rm -rf "$work"
touch "$prefix/.complete"
# Libraries of older versions go; the toolchain's cache and the lists stay.
for old in "$cache"/*/VERSIONS; do
  [ "$(dirname "$old")" = "$prefix" ] || rm -rf "$(dirname "$old")"
done
echo "$prefix"
