#!/usr/bin/env bash
# Runs the window benchmarks of the game (the pace of play) on a private
# Xvfb. Extra arguments go to the benchmark, e.g. --benchmark_filter=/160.
# Usage: bench/scripts/game_window_bench.sh [BUILD_DIR] [ARGS...]
# With SCREEN=WIDTHxHEIGHT the game plays fullscreen on a screen of that size.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

build=${1:-build-perf}
shift $(($# < 1 ? $# : 1))
bench="$build/bench/bench_window"
[[ -x "$bench" ]] || { echo "no $bench: build the target bench first" >&2; exit 1; }

trap stop_xvfb EXIT
start_xvfb
if [[ "${SCREEN:-640x480}" == 640x480 ]]; then
  "$bench" --benchmark_filter=BM_GamePace "$@"
else
  # The benchmark waits for a key once its window is open: F11 first.
  QUORVEL_BENCH_START_KEY=1 with_script "$bench" --benchmark_filter=BM_GamePace "$@" &
  bench_pid=$!
  fullscreen_game
  echo "fullscreen on $SCREEN: scale $SCALE at ($LEFT, $TOP)" >&2
  xdotool key space
  wait "$bench_pid"
fi
