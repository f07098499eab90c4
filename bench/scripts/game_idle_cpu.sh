#!/usr/bin/env bash
# CPU the game uses while it waits at each prompt and while it plays at
# Speed 0, and its peak resident memory, in the real window under Xvfb.
# It walks one whole run by typing into the window: title, start, play,
# six '8's (five spend the Auto charges, the sixth hits the top border),
# the continue prompt, 'q', the game-over prompt, 'n', the closing screen.
# Usage: bench/scripts/game_idle_cpu.sh [SECONDS] [GAME]
# With SHOT_DIR set, the screen of every state is saved there as XWD. With
# SCREEN=WIDTHxHEIGHT the game runs fullscreen on a screen of that size.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

seconds=${1:-5}
game=${2:-build-perf/quorvel}
[[ -x "$game" ]] || { echo "no game binary at $game" >&2; exit 1; }

trap 'kill "$pid" 2>/dev/null || true; stop_xvfb' EXIT
pid=""
start_xvfb
ticks_per_s=$(getconf CLK_TCK)

with_script "$game" &
pid=$!
wait_pixel 120 200 0000ff 10 || { echo "no title screen" >&2; exit 1; }
if [[ "${SCREEN:-640x480}" != 640x480 ]]; then
  fullscreen_game
  # shellcheck disable=SC2046
  wait_pixel $(canvas_point 120 200) 0000ff 10 || { echo "no fullscreen title" >&2; exit 1; }
  echo "fullscreen on $SCREEN: scale $SCALE at ($LEFT, $TOP)"
fi

# Samples the CPU time over $seconds and prints one table row.
measure() {
  local what=$1
  sleep 0.5
  local t0 n0 w0 t1 n1 w1
  t0=$(cpu_ticks "$pid")
  n0=$(cpu_ns "$pid")
  w0=${EPOCHREALTIME/./}
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  n1=$(cpu_ns "$pid")
  w1=${EPOCHREALTIME/./}
  local wall_us=$((w1 - w0))
  if [[ -n "${SHOT_DIR:-}" ]]; then xwd -root -silent -out "$SHOT_DIR/${what// /_}.xwd"; fi
  awk -v what="$what" -v ticks=$((t1 - t0)) -v hz="$ticks_per_s" -v ns=$((n1 - n0)) \
      -v wall="$wall_us" -v rss="$(mem_kb "$pid" VmRSS)" \
      'BEGIN {
         printf "%-18s %7.3f %% (stat: %d ticks of %d Hz)  %7.3f %% (schedstat: %.1f ms)",
                what, ticks / hz * 1e8 / wall, ticks, hz, ns / 10 / wall, ns / 1e6
         printf "  VmRSS %d kB\n", rss}'
}

key() {
  xdotool key --delay 40 "$@"
}

printf '%-18s %s\n' "state" "CPU of one core over ${seconds} s"
measure "title"
key space
measure "start prompt"
key space
measure "play at Speed 0"
# Minimised in play (a window manager runs only with SCREEN): its delay
# stands still until the window is back.
if [[ -n "$WM_PID" ]]; then
  window=$(xdotool search --name '^QUORVEL$' | head -1)
  xdotool windowminimize --sync "$window"
  measure "minimised in play"
  xdotool windowactivate --sync "$window"
fi
key 8 8 8 8 8 8
# Six turns of 160 ms, then the continue prompt.
sleep 1.5
measure "continue prompt"
key q
measure "game-over prompt"
key n
measure "closing screen"
printf 'peak resident memory (VmHWM): %s kB; now (VmRSS): %s kB\n' \
  "$(mem_kb "$pid" VmHWM)" "$(mem_kb "$pid" VmRSS)"
key space
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not end on the closing key" >&2
  exit 1
fi
echo "the game ended on the closing key"
