#!/usr/bin/env bash
# Makes the Debian package corvane_<version>_<arch>.deb and prints its path.
#
#   package.sh [build folder]
#     builds it in a build folder of its own (default build-package/), as a
#     release build installed under /usr, with no tests or benchmarks.
#   package.sh --from <built folder> <output folder>
#     makes it from a tree already built (the package test uses the folder the
#     tests run from, so the package holds the program they tested), without
#     building anything a second time.
set -euo pipefail

# The package from a built tree: CPack installs its install rules under /usr,
# strips the program, computes the dependencies and writes the .deb.
make_deb() {
  local build="$1" output="$2"
  mkdir -p "$output"
  rm -f "$output"/corvane_*.deb
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >&2
  rm -rf "$output/_CPack_Packages"
  ls "$output"/corvane_*.deb
}

if [ "${1:-}" = --from ]; then
  [ $# -eq 3 ] || { echo "usage: package.sh --from <built folder> <output folder>" >&2; exit 2; }
  make_deb "$(realpath "$2")" "$(realpath -m "$3")"
  exit
fi

build="$(realpath -m "${1:-$(dirname "$0")/../build-package}")"
cd "$(dirname "$0")/.."

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
generator=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations bound at start-up); no debug information, as it is stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
# With tests and benchmarks off, everything built is the program, its template,
# icons and manual page.
cmake --build "$build" -j"$(nproc)" >&2
make_deb "$build" "$build"
