#!/usr/bin/env bash
# Sets everything up and starts Corvane on its database in the user's data
# folder. Only the program and its template are built: the tests and
# benchmarks wait for test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh corvane
exec ./build/bin/corvane "$@"
