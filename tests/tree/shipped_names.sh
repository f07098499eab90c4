#!/usr/bin/env bash
# A shipped program reads no variable of the tests: every name of the
# project's own environment variables (QUORVEL_...) that the program holds,
# as narrow or as UTF-16 text, must be one the manual page describes in its
# ENVIRONMENT section. With
# --holds NAME OTHER, a program that reads a tests' variable (a test-only
# build, a test's library) must be seen to hold NAME, which the manual page
# does not describe: the check finds such a name where there is one.
#   shipped_names.sh MANPAGE PROGRAM [--holds NAME OTHER]
set -euo pipefail
man=$1 program=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

names() {
  [[ -s $1 ]] || fail "no program $1"
  { strings -a "$1"; strings -a -e l "$1"; } | { grep -o 'QUORVEL_[A-Z0-9_]*' || true; } | sort -u
}

described=$(awk '/^\.SH/ {on = $2 == "ENVIRONMENT"; next} on' "$man" |
  { grep -o 'QUORVEL_[A-Z0-9_]*' || true; } | sort -u)
undescribed=$(comm -23 <(names "$program") <(echo "$described"))
[[ -z $undescribed ]] ||
  fail "$program holds names the manual page does not describe:" $undescribed
if [[ ${3:-} == --holds ]]; then
  name=$4 other=$5
  ! grep -qx "$name" <<<"$described" || fail "the manual page describes $name"
  names "$other" | grep -qx "$name" || fail "the check does not find $name in $other"
fi
echo "PASS: $(basename "$program") holds only the names the manual page describes:" \
  "${described:-(none)}"
