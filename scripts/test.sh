#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
# The tests' registers, backups and throw-away servers live in a folder in
# memory where the machine has one: they sync to disk tens of thousands of
# times, a millisecond each, and no test can tell a synced page from one only
# written (a killed process loses neither).
if [ -d /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/corvane-tests.XXXXXX)
  chmod 1777 "$TMPDIR" # open to the server's and other users' processes, as /tmp is
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
cd build
# Twice as many tests as cores: the longest ones (the kill harness, the
# package) mostly wait for processes they started, and CTest starts them first.
ctest --output-on-failure -j"$(( $(nproc) * 2 ))"
