#!/usr/bin/env bash
# Installs what QUORVEL needs from Debian's packages: as root with apt-get,
# otherwise through sudo. With --test it adds what the tests need (GoogleTest
# and Google Benchmark, a virtual X server and a window manager, typing,
# keyboard layout and screenshot tools, Debian's packaging checks,
# clang-format for the format check, Firefox ESR and WebKitGTK's WebDriver
# (with its MiniBrowser) for the page in the other two engines, and the
# browser set); with --web the browser set alone:
# what scripts/web.sh needs; with --windows the mingw-w64 cross compiler,
# Wine, NSIS and what the Windows tests use: what scripts/windows.sh needs;
# with --fuzz clang,
# libFuzzer's runtime and the coverage tools: what scripts/fuzz.sh and
# scripts/fuzz-coverage.sh need. Nothing missing: exits 0 and prints
# nothing. Missing packages but neither root nor a usable sudo: prints the
# command to run as root and exits with status 2.
set -euo pipefail

# To build and play: compiler and build tools, SDL2 and Xlib, libpng for
# the window icon's converter and the tests' snapshots, the Hershey font the
# text is converted from, and rsvg-convert for the PNG icons.
packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev hershey-fonts-data
          librsvg2-bin)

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
    # The package's checks: desktop-file-validate, dpkg-shlibdeps and
    # dpkg-buildflags, lintian, appstreamcli, man, and hardening-check,
    # which Debian 12 ships in devscripts.
    # chromium-sandbox: Chromium's setuid sandbox, for a plain user where
    # no user namespace can be made (a chroot, many containers).
    # wmctrl: the window tests maximise the game's window through openbox.
    packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool wmctrl x11-apps x11-utils
               imagemagick openbox x11-xkb-utils desktop-file-utils dpkg-dev file lintian appstream man-db
               devscripts clang-format firefox-esr webkit2gtk-driver "${web_packages[@]}"
               chromium-sandbox)
    ;;
  --web)
    packages+=("${web_packages[@]}")
    ;;
  --windows)
    # The cross compiler (windres comes with its binutils), Debian's
    # GoogleTest source to cross-build, icotool for the program's icon,
    # Wine to run the tools and tests, NSIS for the installer, and the X
    # server, window manager and X tools the tests of the real program use
    # (wmctrl asks the window manager to close a window, xset turns the
    # keyboard's auto-repeat on, setxkbmap sets the keyboard layouts).
    packages+=(g++-mingw-w64-x86-64 googletest icoutils wine wine64 nsis xvfb xauth openbox
               xdotool wmctrl x11-utils x11-apps x11-xserver-utils x11-xkb-utils imagemagick)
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

install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [[ -t 0 ]]; }; then
  # sudo without a password, or one it can ask for at this terminal.
  sudo=(sudo)
else
  echo "$(basename "$0"): missing packages; as root, run: apt-get update && ${install[*]}" >&2
  exit 2
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
