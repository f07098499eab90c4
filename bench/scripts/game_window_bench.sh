#!/usr/bin/env bash
# The pace of play in the real window beside its floors, on a private Xvfb:
# ROUNDS rounds, each running the game's window benchmark
# (bench/window/game_pace.cpp: its turn excess over the delay and the
# processor time of a turn), then the sleep floor
# (bench/floor/sleep_floor.cpp, a bare clock_nanosleep with the kit's
# timer slack) and then the paced window floor (bench/floor/paced_floor.cpp,
# a bare SDL window playing turns paced by one absolute sleep), at each
# delay in DELAYS. Prints the medians over the rounds of the game's median
# and 99th-percentile excess beside the sleep floor's overrun, and of the
# processor time a turn of runTurn (the process's, all its threads, the
# bot's steering left out) beside the paced floor's, and their ratios; and
# the benchmark's own processor time a turn, the steering in. Extra
# arguments go to the game's benchmark (not a filter of its own: DELAYS
# picks the delays, each run filtered to one).
# Usage: bench/scripts/game_window_bench.sh [BUILD_DIR] [ARGS...]
# ROUNDS (3) and DELAYS ("10 160") set the rounds and delays. With
# SCREEN=WIDTHxHEIGHT the game plays fullscreen on a screen of that size
# (the floors keep their 640 x 480 window).
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

build=${1:-build-perf}
shift $(($# < 1 ? $# : 1))
bench="$build/bench/bench_window"
floor="$build/bench/bench_floor_sleep"
paced="$build/bench/bench_floor_paced"
for p in "$bench" "$floor" "$paced"; do
  [[ -x "$p" ]] || { echo "no $p: build the target bench first" >&2; exit 1; }
done
rounds=${ROUNDS:-3}
delays=${DELAYS:-10 160}
out=$(mktemp /tmp/quorvel-pace.XXXXXX)

trap 'rm -f "$out"; stop_xvfb' EXIT
start_xvfb

# One run of the game's benchmark at delay $1; prints its median and 99th
# percentile excess, its processor time a turn of runTurn and the
# benchmark's own a turn (us).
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
print("%.1f %.1f %.1f %.1f" % (b["excess_median_us"], b["excess_p99_us"], b["turn_cpu_us"],
                             b["cpu_time"] * scale))' "$out"
}

# The turns of a run at delay $1.
turns() { echo $(($1 == 10 ? 5000 : 1000)); }

# The sleep floor's median and 99th-percentile overrun (us) over as many
# sleeps as the game has turns.
floor_overrun() {
  "$floor" "$1" "$(turns "$1")" | awk '{print $2, $4}'
}

# The paced floor's processor time a turn (us), as many turns as the game's.
paced_cpu() {
  "$paced" "$1" "$(turns "$1")" | awk '{print $2}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
med() { printf '%s\n' "$@" | median; }

for d in $delays; do
  game=() game99=() turn=() cpu=() floors=() floors99=() paceds=()
  for _ in $(seq 1 "$rounds"); do
    read -r excess excess99 turn_cpu bench_cpu < <(game_excess "$d" "$@")
    game+=("$excess") game99+=("$excess99") turn+=("$turn_cpu") cpu+=("$bench_cpu")
    read -r overrun overrun99 < <(floor_overrun "$d")
    floors+=("$overrun") floors99+=("$overrun99")
    paceds+=("$(paced_cpu "$d")")
  done
  g=$(med "${game[@]}") g99=$(med "${game99[@]}") f=$(med "${floors[@]}") f99=$(med "${floors99[@]}")
  t=$(med "${turn[@]}") p=$(med "${paceds[@]}") c=$(med "${cpu[@]}")
  printf 'delay %s ms: game excess %s us (rounds: %s), floor overrun %s us (rounds: %s), ratio %s; ' \
    "$d" "$g" "${game[*]}" "$f" "${floors[*]}" "$(ratio "$g" "$f")"
  printf '99th percentile %s us (rounds: %s), floor %s us (rounds: %s), ratio %s; ' \
    "$g99" "${game99[*]}" "$f99" "${floors99[*]}" "$(ratio "$g99" "$f99")"
  printf 'turn CPU %s us (rounds: %s), paced floor %s us (rounds: %s), ratio %s; ' \
    "$t" "${turn[*]}" "$p" "${paceds[*]}" "$(ratio "$t" "$p")"
  printf 'game CPU %s us a turn with the steering (rounds: %s); load %s\n' "$c" "${cpu[*]}" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
done
