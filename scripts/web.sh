#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/
# and serves that folder on this machine only, at http://127.0.0.1:8000/
# (PORT=n for another port), with the page's security policy. Ctrl+C stops
# the server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
cmake --preset web
cmake --build --preset web -j"$(nproc)"
echo "QUORVEL for the browser is in build-web/; open this address (Ctrl+C stops the server):"
# With the security policy a careful host sends, which the page needs
# (docs/web.md).
exec python3 scripts/web_serve.py \
  --header "Content-Security-Policy: default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" \
  build-web "${PORT:-8000}"
