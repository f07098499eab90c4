#!/usr/bin/env bash
# Time from starting the game to its title screen showing in the window:
# one Xvfb, then RUNS times: start the game, dump the screen until the blue
# title box is there, note the time, end the game.
# Usage: bench/scripts/game_title_time.sh [RUNS] [GAME]
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

runs=${1:-20}
game=${2:-build-perf/quorvel}
[[ -x "$game" ]] || { echo "no game binary at $game" >&2; exit 1; }

trap stop_xvfb EXIT
start_xvfb

# How long one look at the screen takes: the resolution of the figures.
probe_start=${EPOCHREALTIME/./}
for _ in $(seq 1 20); do screen_pixel 120 200 >/dev/null; done
probe_us=$(((${EPOCHREALTIME/./} - probe_start) / 20))

times=()
for run in $(seq 1 "$runs"); do
  start=${EPOCHREALTIME/./}
  with_script "$game" &
  pid=$!
  if wait_pixel 120 200 0000ff 10; then
    shown=${EPOCHREALTIME/./}
    times+=($(((shown - start) / 1000)))
  else
    echo "run $run: no title within 10 s" >&2
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The next run must not see this one's picture.
  wait_pixel 120 200 000000 5 || true
done

printf 'title shown after (ms): %s\n' "${times[*]}"
printf 'median %s ms, min %s ms, max %s ms over %d runs; one screen probe takes %d.%d ms\n' \
  "$(printf '%s\n' "${times[@]}" | median)" \
  "$(printf '%s\n' "${times[@]}" | sort -n | head -1)" \
  "$(printf '%s\n' "${times[@]}" | sort -n | tail -1)" \
  "${#times[@]}" $((probe_us / 1000)) $((probe_us % 1000 / 100))
