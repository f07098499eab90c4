#!/usr/bin/env bash
# Instructions per call of runTurn, restartLife and setupGame on the headless
# kit, counted by callgrind: unlike the clock, the count does not depend on
# what else the machine is doing. Each benchmark runs a tenth of its usual
# iterations (QUORVEL_BENCH_SHORT=1) with only its function collected.
# Usage: bench/scripts/game_turn_instructions.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-perf}
bench="$build/bench/bench_headless"
[[ -x "$bench" ]] || { echo "no $bench: build the target bench first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# benchmark, function collected, calls of it in the short run
runs=(
  "BM_RunTurn|runTurn(GameState&)|20000"
  "BM_RestartLife|restartLife(GameState&)|200"
  # the benchmark's first game is set up once before its iterations
  "BM_SetupGame|setupGame(GameState&)|201"
)
for run in "${runs[@]}"; do
  IFS='|' read -r name function calls <<<"$run"
  QUORVEL_BENCH_SHORT=1 valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" \
    --toggle-collect="$function" "$bench" --benchmark_filter="^$name/" >/dev/null 2>"$out/$name.log"
  total=$(awk '/Collected :/ {print $NF}' "$out/$name.log")
  printf '%-16s %-26s %12d instructions per call (%d calls)\n' "$name" "$function" \
    $((total / calls)) "$calls"
done
