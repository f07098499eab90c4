#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the game at its title beside the window
# floor's (bench/floor/window_floor.cpp) at the same window size, on a
# private Xvfb: ROUNDS rounds of the game and the floor in turn, each
# started, its picture waited for, then made fullscreen when SCREEN is set
# (the game by F11, the floor by its argument), settled for half a second,
# read and ended. Prints the libraries the game needs (its NEEDED entries:
# no C++ runtime), the medians and their ratio.
# Usage: bench/scripts/game_memory.sh [ROUNDS] [BUILD_DIR]
# With SCREEN=WIDTHxHEIGHT both run fullscreen on a screen of that size.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

rounds=${1:-5}
floor_programs "${2:-}"

trap stop_xvfb EXIT
start_xvfb
full=""
[[ "${SCREEN:-640x480}" != 640x480 ]] && full=1

# Appends the VmHWM in kB of a run of "$@" at its picture to the array
# named $1; $2 is "game" or "floor".
peak() {
  local -n into=$1
  local what=$2 out us pid
  shift 2
  if [[ "$what" == floor && -n "$full" ]]; then
    SCALE=$((${SCREEN%x*} / 640 < ${SCREEN#*x} / 480 ? ${SCREEN%x*} / 640 : ${SCREEN#*x} / 480))
    LEFT=$(((${SCREEN%x*} - 640 * SCALE) / 2))
    TOP=$(((${SCREEN#*x} - 480 * SCALE) / 2))
    # shellcheck disable=SC2046
    out=$(with_script "$pixel_wait" $(canvas_point 120 200) 0000ff 10 "$@" fullscreen)
  else
    out=$(with_script "$pixel_wait" 120 200 0000ff 10 "$@")
  fi
  read -r us pid <<<"$out"
  if [[ "$us" != timeout ]]; then
    [[ "$what" == game && -n "$full" ]] && fullscreen_game
    sleep 0.5
    into+=("$(mem_kb "$pid" VmHWM)")
  else
    echo "$what: no picture within 10 s" >&2
  fi
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  SCALE=1 LEFT=0 TOP=0
  wait_pixel 120 200 000000 5 || true
}

ours=()
floors=()
for _ in $(seq 1 "$rounds"); do
  peak ours game "$game"
  peak floors floor "$floor"
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_floor=$(printf '%s\n' "${floors[@]}" | median)
printf 'game needs: %s\n' "$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd' ')"
printf 'VmHWM (kB): game %s; floor %s\n' "${ours[*]}" "${floors[*]}"
printf 'peak memory on %s: game %s kB, floor %s kB, ratio %s (medians of %d rounds; load %s)\n' \
  "${SCREEN:-640x480}" "$m_ours" "$m_floor" \
  "$(awk -v a="$m_ours" -v b="$m_floor" 'BEGIN {printf "%.2f", a / b}')" "$rounds" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
