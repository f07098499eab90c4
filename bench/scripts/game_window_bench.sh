#!/usr/bin/env bash
# Runs the window benchmarks of the game (the pace of play) on a private
# Xvfb. Extra arguments go to the benchmark, e.g. --benchmark_filter=/160.
# Usage: bench/scripts/game_window_bench.sh [DISPLAY_NUMBER] [BUILD_DIR] [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

display=${1:-123}
build=${2:-build-perf}
shift $(($# < 2 ? $# : 2))
bench="$build/bench/bench_window"
[[ -x "$bench" ]] || { echo "no $bench: build the target bench first" >&2; exit 1; }

trap stop_xvfb EXIT
start_xvfb "$display"
"$bench" --benchmark_filter=BM_GamePace "$@"
