#!/usr/bin/env bash
# Builds the Debian package corvane_<version>_<arch>.deb from a build folder of
# its own (default build-package/, or the folder given), as a release build
# installed under /usr, with no tests or benchmarks. Prints the package's path.
set -euo pipefail
build="$(realpath -m "${1:-$(dirname "$0")/../build-package}")"
cd "$(dirname "$0")/.."

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations bound at start-up); no debug information, as it is stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
# With tests and benchmarks off, everything built is the program, its template,
# icons and manual page.
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/corvane_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/corvane_*.deb
