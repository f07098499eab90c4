#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with the
# arguments given (scripts/play.sh --arrow-keys).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset play
cmake --build --preset play -j"$(nproc)"
exec build/quorvel "$@"
