#!/usr/bin/env bash
# Time from starting the game to its title screen showing in the window,
# beside the window floor (bench/floor/window_floor.cpp: a bare SDL program
# that shows the title's blue box with one present): one Xvfb, then ROUNDS
# rounds of the game and the floor in turn: start it, look at one pixel of
# the screen until the blue box is there (bench/floor/pixel_wait.cpp, a
# look takes a fraction of a millisecond), note the time, end it. Prints
# each one's median, and the ratio of the game's median to the floor's.
# Usage: bench/scripts/game_title_time.sh [ROUNDS] [BUILD_DIR]
# GAME=path times another build of the game against the same floor.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

rounds=${1:-20}
floor_programs "${2:-}"

trap stop_xvfb EXIT
start_xvfb


# Starts $1 and appends the time from its start to its blue box on the
# screen, in microseconds, to the array named $2.
time_to_box() {
  local -n into=$2
  local out us pid
  out=$(with_script "$pixel_wait" 120 200 0000ff 10 "$1")
  read -r us pid <<<"$out"
  if [[ "$us" == timeout ]]; then
    echo "$1: no blue box within 10 s" >&2
  else
    into+=("$us")
  fi
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  # The next start must not see this one's picture.
  wait_pixel 120 200 000000 5 || true
}

ours=()
floors=()
for _ in $(seq 1 "$rounds"); do
  time_to_box "$game" ours
  time_to_box "$floor" floors
done

ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_floor=$(printf '%s\n' "${floors[@]}" | median)
printf 'game  (ms): %s\n' "$(for t in "${ours[@]}"; do printf '%s ' "$(ms "$t")"; done)"
printf 'floor (ms): %s\n' "$(for t in "${floors[@]}"; do printf '%s ' "$(ms "$t")"; done)"
printf 'start to title: game %s ms, floor %s ms, ratio %s (medians of %d rounds; ' \
  "$(ms "$m_ours")" "$(ms "$m_floor")" \
  "$(awk -v a="$m_ours" -v b="$m_floor" 'BEGIN {printf "%.2f", a / b}')" "$rounds"
printf 'load %s)\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
