#!/usr/bin/env bash
# Builds the game the ways builders and packagers do, with plain CMake and no
# preset (so warnings stay warnings, as CRUDEHAUL_WERROR is off by default),
# and proves each build runs. The axes are folded into two builds, both with
# Ninja and ccache:
#   release   g++, Release, Debian's hardening flags, source and build
#             folders whose paths hold spaces
#   clang-o3  clang 16, RelWithDebInfo at -O3
# Release is -O3 already and Debian's flags add -g, so the first is g++'s
# RelWithDebInfo at -O3 too: a third build would compile the game once more
# to learn nothing new. Each build makes the game and its content tools, then
# runs the checks that need only those: the content check (good and broken
# content), the generated content (byte for byte, so a compiler that orders or
# rounds differently shows), the attract demo on a level and every scenario
# script. The unit tests run in the other stages on the same sources;
# compiling and running them twice more would cost CI minutes and catch little
# that the optimiser or compiler changes.
#   bash tools/ci/builders-matrix.sh [release|clang-o3 ...]   (default: both)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(release clang-o3)
jobs="$(nproc)"
out="$root/build-matrix"
mkdir -p "$out"
# What the checks need: the game and the content tools, nothing else.
targets=(crudehaul crudehaul_content crudehaul_signs)
checks='^(content\.|demo\.level$|scenario\.)'

# A copy of the tracked (and new, unignored) files, as a builder unpacks a
# release; tar keeps the times, so ninja in a kept folder rebuilds nothing.
copy_source() {  # DEST
  rm -rf "$1"
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$1"
}

run_build() {  # NAME SOURCE BUILD CMAKE_ARGS...
  local name="$1" src="$2" bld="$3"
  shift 3
  local began=$SECONDS
  echo "builders-matrix: $name: configuring ($*)"
  cmake -S "$src" -B "$bld" -G Ninja "$@" >"$out/$name-configure.log" 2>&1 \
    || { cat "$out/$name-configure.log" >&2; echo "builders-matrix: $name: configure failed" >&2; return 1; }
  cmake --build "$bld" -j "$jobs" --target "${targets[@]}" >"$out/$name-build.log" 2>&1 \
    || { grep -E 'error|FAILED' "$out/$name-build.log" | head -n 40 >&2
         echo "builders-matrix: $name: build failed (full log: $out/$name-build.log)" >&2; return 1; }
  # Warnings do not fail a builder's build, but they are shown.
  local warnings
  warnings=$(grep -c 'warning:' "$out/$name-build.log" || true)
  [ "$warnings" -eq 0 ] || grep -E 'warning:' "$out/$name-build.log" | sort -u | head -n 20
  echo "builders-matrix: $name: built with $warnings warnings in $((SECONDS - began)) s"
  "$bld/crudehaul" --version
  bash tools/ctest-costs.sh restore "$bld" "matrix-$name"
  local rc=0
  (cd "$bld" && SDL_AUDIODRIVER=dummy ctest -R "$checks" -j "$jobs" --output-on-failure --no-tests=error) \
    >"$out/$name-test.log" 2>&1 || rc=$?
  bash tools/ctest-costs.sh save "$bld" "matrix-$name"
  [ "$rc" -eq 0 ] || { cat "$out/$name-test.log" >&2; echo "builders-matrix: $name: checks failed" >&2; return 1; }
  echo "builders-matrix: $name: $(grep -E 'tests passed' "$out/$name-test.log"), $((SECONDS - began)) s in all"
}

for build in "${builds[@]}"; do
  case "$build" in
    release)
      # Debian's flags as dpkg-buildflags gives them with every hardening
      # feature (bindnow adds -z now to relro); CMake reads no CPPFLAGS, so
      # they go with the compile flags, as debhelper passes them.
      spaced="$out/release/crude haul src"
      copy_source "$spaced"
      export DEB_BUILD_MAINT_OPTIONS=hardening=+all
      cppflags=$(cd "$spaced" && dpkg-buildflags --get CPPFLAGS)
      cflags=$(cd "$spaced" && dpkg-buildflags --get CFLAGS)
      cxxflags=$(cd "$spaced" && dpkg-buildflags --get CXXFLAGS)
      ldflags=$(cd "$spaced" && dpkg-buildflags --get LDFLAGS)
      unset DEB_BUILD_MAINT_OPTIONS
      for want in _FORTIFY_SOURCE -fstack-protector-strong -Werror=format-security; do
        case "$cppflags $cxxflags" in *"$want"*) ;; *) echo "builders-matrix: dpkg-buildflags gave no $want" >&2; exit 1 ;; esac
      done
      case "$ldflags" in *relro*now*) ;; *) echo "builders-matrix: dpkg-buildflags gave no relro/now: $ldflags" >&2; exit 1 ;; esac
      CFLAGS="$cflags $cppflags" CXXFLAGS="$cxxflags $cppflags" LDFLAGS="$ldflags" \
        run_build release "$spaced" "$out/release/build dir" -DCMAKE_BUILD_TYPE=Release
      # The flags reached the program: read-only relocations bound at start,
      # fortified libc calls, the stack protector.
      # (Read whole first: grep -q at the end of a pipe would stop the
      # reader early and, with pipefail, fail a good program.)
      exe="$out/release/build dir/crudehaul"
      headers=$(readelf -lW -dW "$exe")
      imports=$(nm -D --undefined-only "$exe")
      grep -q GNU_RELRO <<<"$headers" || { echo "builders-matrix: release: no RELRO in $exe" >&2; exit 1; }
      grep -q BIND_NOW <<<"$headers" || { echo "builders-matrix: release: not bound now: $exe" >&2; exit 1; }
      grep -qE '__[a-z_]+_chk' <<<"$imports" || { echo "builders-matrix: release: no fortified call in $exe" >&2; exit 1; }
      grep -q __stack_chk_fail <<<"$imports" || { echo "builders-matrix: release: no stack protector in $exe" >&2; exit 1; }
      ;;
    clang-o3)
      run_build clang-o3 "$root" "$out/clang-o3" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG"
      ;;
    *) echo "builders-matrix: unknown build '$build' (release or clang-o3)" >&2; exit 2 ;;
  esac
done
echo "builders-matrix: all passed"
