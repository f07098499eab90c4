#!/usr/bin/env bash
# Runs a command with a marker in its environment, QUORVEL_TEST_RUN set to a
# random value that every process it starts inherits, and afterwards looks
# for processes of this user that still carry the marker: each is named
# and ended, and the run fails (status 3) even when the command passed.
# Usage: scripts/run-marked.sh COMMAND [ARGS...]
set -uo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
marker=$(od -An -N8 -tx8 /dev/urandom | tr -d ' \n')
env QUORVEL_TEST_RUN="$marker" "$@"
rc=$?

# This script does not carry the marker itself, nor what it starts here.
marked() {
  local p
  for p in /proc/[0-9]*; do
    [[ -O $p ]] || continue
    grep -qzx "QUORVEL_TEST_RUN=$marker" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
  done
  return 0
}

# A process that is ending already (a helper told by its parent's end) is
# given two seconds.
left=$(marked)
for _ in $(seq 20); do
  [[ -z $left ]] && break
  sleep 0.1
  left=$(marked)
done
[[ -z $left ]] && exit "$rc"
echo "$(basename "$0"): left running after '$*' ended (now ended):" >&2
for p in $left; do echo "  $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" >&2; done
kill $left 2>/dev/null
sleep 1
left=$(marked)
[[ -n $left ]] && kill -9 $left 2>/dev/null
[[ $rc -ne 0 ]] || rc=3
exit "$rc"
