#!/usr/bin/env bash
# Installs what QUORVEL needs from Debian's packages, through sudo when not
# root. With --test it adds what the tests need (GoogleTest and Google
# Benchmark, a virtual X server and a window manager, typing, keyboard
# layout and screenshot tools, packaging checks, clang-format for the format
# check, and the browser set); with --web the browser set alone: what
# scripts/web.sh needs; with --fuzz clang, libFuzzer's runtime and the
# coverage tools: what scripts/fuzz.sh and scripts/fuzz-coverage.sh need.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev hershey-fonts-data librsvg2-bin)

# The browser set: Debian's emscripten (it brings clang, lld, binaryen and
# the node-* modules its tools use), Chromium, Python for the loopback
# server, and Node.js with npm for puppeteer-core. Debian's nodejs and npm
# only where no Node.js or npm is installed yet: another Node.js (such as
# NodeSource's) carries its own npm, which Debian's npm package conflicts
# with.
web_packages=(emscripten chromium python3)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)

case "${1:-}" in
  --test)
    packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps x11-utils imagemagick
               openbox x11-xkb-utils desktop-file-utils dpkg-dev file clang-format
               "${web_packages[@]}")
    ;;
  --web)
    packages+=("${web_packages[@]}")
    ;;
  --fuzz)
    # Debian 12's clang is 14; libFuzzer and the sanitizer runtimes are in
    # libclang-rt-14-dev, llvm-profdata-14 and llvm-cov-14 in llvm-14.
    packages+=(clang libclang-rt-14-dev llvm-14)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
