#!/usr/bin/env bash
# Installs what is missing, builds a debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
# The preset asks for every suite, so that a missing tool stops the run here
# instead of leaving a suite out.
cmake --preset test
cmake --build --preset test -j"$(nproc)"
# Marked, so that any process the tests leave running is named and fails the run.
scripts/run-marked.sh ctest --preset test -j"$(nproc)" "$@"
