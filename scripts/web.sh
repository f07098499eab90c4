#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/
# and serves that folder on this machine only, at http://127.0.0.1:8000/
# (PORT=n for another port). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
cmake --preset web
cmake --build --preset web -j"$(nproc)"
echo "QUORVEL for the browser is in build-web/; open this address (Ctrl+C stops the server):"
exec python3 scripts/web_serve.py build-web "${PORT:-8000}"
