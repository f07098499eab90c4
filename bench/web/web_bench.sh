#!/usr/bin/env bash
# The browser figures of bench/web/web_bench.mjs, on a release browser build
# in build-web/ (the game's page and the pace benchmark's page beside it),
# with puppeteer-core installed from the browser tests' lock file into
# build-npm/.
# Usage: bench/web/web_bench.sh [LOADS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web --target quorvel bench_web_pace -j"$(nproc)" >/dev/null
if ! cmp -s tests/web/package-lock.json build-npm/package-lock.json; then
  mkdir -p build-npm
  cp tests/web/package.json tests/web/package-lock.json build-npm/
  (cd build-npm && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
export QUORVEL_WEB_DIR=$PWD/build-web QUORVEL_NODE_MODULES=$PWD/build-npm/node_modules
# Its runs are longer than a test's deadline.
export QUORVEL_TEST_DEADLINE_S=0
exec node bench/web/web_bench.mjs "$@"
