#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
# Twice as many tests as cores: the longest ones (the kill harness, the
# package) mostly wait for processes they started, and CTest starts them first.
ctest --output-on-failure -j"$(( $(nproc) * 2 ))"
