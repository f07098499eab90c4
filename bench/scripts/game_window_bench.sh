#!/usr/bin/env bash
# The pace of play in the real window beside the sleep floor, on a private
# Xvfb: ROUNDS rounds, each running the game's window benchmark
# (bench/window/game_pace.cpp, its turn excess over the delay) and then the
# floor (bench/floor/sleep_floor.cpp, a bare clock_nanosleep with the kit's
# timer slack), at each delay in DELAYS. Prints the medians over the rounds
# of the game's median excess and the floor's median overrun, and their
# ratio, and the game's processor time a turn (the process's, all its
# threads, over every turn of the run). Extra arguments go to the game's benchmark (not a filter of its
# own: DELAYS picks the delays, each run filtered to one).
# Usage: bench/scripts/game_window_bench.sh [BUILD_DIR] [ARGS...]
# ROUNDS (3) and DELAYS ("10 160") set the rounds and delays. With
# SCREEN=WIDTHxHEIGHT the game plays fullscreen on a screen of that size.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

build=${1:-build-perf}
shift $(($# < 1 ? $# : 1))
bench="$build/bench/bench_window"
floor="$build/bench/bench_floor_sleep"
for p in "$bench" "$floor"; do
  [[ -x "$p" ]] || { echo "no $p: build the target bench first" >&2; exit 1; }
done
rounds=${ROUNDS:-3}
delays=${DELAYS:-10 160}
out=$(mktemp /tmp/quorvel-pace.XXXXXX)

trap 'rm -f "$out"; stop_xvfb' EXIT
start_xvfb

# One run of the game's benchmark at delay $1; prints its median excess (us).
game_excess() {
  local filter="BM_GamePace/$1/"
  if [[ "${SCREEN:-640x480}" == 640x480 ]]; then
    "$bench" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json \
      "${@:2}" >&2
  else
    # The benchmark waits for a key once its window is open: F11 first.
    QUORVEL_BENCH_START_KEY=1 with_script "$bench" --benchmark_filter="$filter" --benchmark_out="$out" \
      --benchmark_out_format=json "${@:2}" >&2 &
    local bench_pid=$!
    fullscreen_game
    echo "fullscreen on $SCREEN: scale $SCALE at ($LEFT, $TOP)" >&2
    xdotool key space
    wait "$bench_pid"
  fi
  python3 -c 'import json, sys
b = [x for x in json.load(open(sys.argv[1]))["benchmarks"] if "excess_median_us" in x][0]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
print("%.1f %.1f" % (b["excess_median_us"], b["cpu_time"] * scale))' "$out"
}

# The floor's median overrun (us) over as many sleeps as the game has turns.
floor_overrun() {
  local count=$(($1 == 10 ? 5000 : 1000))
  "$floor" "$1" "$count" | awk '{print $2}'
}

for d in $delays; do
  game=()
  cpu=()
  floors=()
  for _ in $(seq 1 "$rounds"); do
    read -r excess turn_cpu < <(game_excess "$d" "$@")
    game+=("$excess")
    cpu+=("$turn_cpu")
    floors+=("$(floor_overrun "$d")")
  done
  g=$(printf '%s\n' "${game[@]}" | median)
  f=$(printf '%s\n' "${floors[@]}" | median)
  c=$(printf '%s\n' "${cpu[@]}" | median)
  printf 'delay %s ms: game excess %s us (rounds: %s), floor overrun %s us (rounds: %s), ' \
    "$d" "$g" "${game[*]}" "$f" "${floors[*]}"
  printf 'ratio %s; game CPU %s us a turn (rounds: %s); load %s\n' \
    "$(awk -v a="$g" -v b="$f" 'BEGIN {printf "%.2f", a / b}')" "$c" "${cpu[*]}" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
done
