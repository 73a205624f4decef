#!/usr/bin/env bash
# Installs what Corvane needs from Debian's packages (when missing) and builds
# it into build/: everything (the program, its tests and benchmarks), or only
# the targets named, as run.sh builds only the program:
#   ./scripts/setup.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libqt6opengl6-dev libgl-dev libsqlite3-dev sqlite3 qt6-image-formats-plugins
          libbenchmark-dev fonts-liberation xvfb xauth xdotool x11-utils poppler-utils
          librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db libicu-dev libsodium-dev
          libxlsxwriter-dev unzip libpq-dev postgresql-15 openssl libcurl4-openssl-dev
          qtkeychain-qt6-dev python3-aiosmtpd clang lld libzip-dev qt6-l10n-tools
          qt6-translations-l10n at-spi2-core python3-pyatspi dbus-daemon)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# A new build folder is made for Ninja and Clang, which compiles this tree in
# half the time GCC takes (its precompiled Qt headers load lazily); one made
# earlier keeps its generator and compiler.
generator=()
[ -f build/CMakeCache.txt ] || generator=(-G Ninja -DCMAKE_CXX_COMPILER=clang++)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build -j"$(nproc)" "${targets[@]}"
