#!/usr/bin/env bash
# scripts/play.sh as a player runs it, in a copy of the tree whose package
# installer, CMake and game are stand-ins: every argument it is given
# reaches the game as it was given, spaces, empty arguments and
# wildcards included.
# Usage: play_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/build" "$work/bin"
cp "$source_dir/scripts/play.sh" "$work/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
# The stand-in game prints each argument it got in brackets, one a line.
printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]\\n" "$a"; done\n' >"$work/build/quorvel"
chmod +x "$work/scripts/install-deps.sh" "$work/bin/cmake" "$work/build/quorvel"

got=$(cd / && PATH="$work/bin:$PATH" "$work/scripts/play.sh" --arrow-keys 'two words' '' '*')
want=$'[--arrow-keys]\n[two words]\n[]\n[*]'
if [[ "$got" != "$want" ]]; then
  printf 'play.sh gave the game:\n%s\nexpected:\n%s\n' "$got" "$want" >&2
  exit 1
fi
