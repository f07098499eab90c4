#!/usr/bin/env bash
# Runs one benchmark command and keeps what it printed, with when, where and
# on what it ran, at the end of build-perf/bench-results/NAME.txt (NAME is
# the command's file name without its extension; QUORVEL_BENCH_RESULTS names
# another folder). The file is the benchmark's history on this machine, the
# newest run last; docs/performance.md gives the latest figures.
#   bench/record.sh bench/scripts/game_title_time.sh 20
#   bench/record.sh build-perf/bench/bench_kit_window --benchmark_filter=BM_TurnPresent
set -uo pipefail
cd "$(dirname "$0")/.."
if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
folder=${QUORVEL_BENCH_RESULTS:-build-perf/bench-results}
name=$(basename "$1")
name=${name%.*}
mkdir -p "$folder"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

started=$(date -u '+%Y-%m-%d %H:%M UTC')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

commit=$(git rev-parse --short HEAD 2>/dev/null || echo "no git")
git diff --quiet HEAD 2>/dev/null || commit="$commit with changes"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
{
  echo "## $started, commit $commit"
  echo "machine: ${cpu:-unknown processor}, $(nproc) cores, $(uname -r)"
  echo "load before: $load_before; after: $load_after"
  printf 'command:'
  printf ' %q' "$@"
  echo
  [[ $status -eq 0 ]] || echo "status: $status"
  echo
  cat "$out"
  echo
} >>"$folder/$name.txt"
echo "(kept in $folder/$name.txt)" >&2
exit "$status"
