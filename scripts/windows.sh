#!/usr/bin/env bash
# Installs what is missing, cross-builds QUORVEL for 64-bit Windows into
# build-windows/ (the preset windows, cmake/mingw-w64.cmake), runs its
# tests under Wine through CTest (the unit tests, and the real program on
# private X servers), and
# packs build-windows/quorvel-VERSION-win64.zip and the installer
# build-windows/quorvel-VERSION-win64.exe. Wine's prefixes live in
# build-windows/ too, never in ~/.wine. With --no-tests it only builds and
# packs.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=1
case "${1:-}" in
  --no-tests) tests=0 ;;
  "") ;;
  *)
    echo "usage: $0 [--no-tests]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh --windows
build=build-windows
started=$(date +%s)
cmake --preset windows
cmake --build --preset windows -j"$(nproc)"
if ((tests)); then
  ctest --preset windows -j"$(nproc)"
fi
(cd "$build" && cpack)
echo "Windows build, tests and packages in $(($(date +%s) - started)) s:"
ls -l "$build"/quorvel-*-win64.zip "$build"/quorvel-*-win64.exe
