#!/usr/bin/env bash
# Runs one browser test with Node.js, or reports it skipped (status 77) when
# puppeteer-core could not be installed because the npm registry was out of
# reach (see npm_install.sh).
set -euo pipefail
node=$1 test=$2
unavailable="$(dirname "$QUORVEL_NODE_MODULES")/unavailable"
if [[ -f $unavailable ]]; then
  echo "skipped: $(cat "$unavailable")"
  exit 77
fi
exec "$node" "$test"
