#!/usr/bin/env bash
# Sets everything up and starts Corvane on its database in the user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/bin/corvane "$@"
