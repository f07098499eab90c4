#!/usr/bin/env bash
# What the game costs while it waits for a key, beside a bare SDL window
# (bench/floor/window_floor.cpp, which waits for an event) under the same
# input in the same run, on a private Xvfb whose keyboard repeats a held
# key 30 times a second after 250 ms: ROUNDS rounds, each the game and
# then the floor, each through these phases:
#   waiting  no input for IDLE seconds, at the game's title
#   pointer  the pointer moved over the window about 100 times a second
#   held     a key held down for INPUT seconds (30 repeats a second)
#   typed    a key typed 25 times a second
# pointer, held and typed for INPUT seconds each, the game at its
# game-over prompt, which 'x' does not answer. Prints, for each phase, the
# medians over the rounds of the wake-ups (the times a thread blocked, all
# the program's threads) and the processor time of the program and of the
# X server, and the ratio of the game's processor time to the floor's.
# Usage: bench/scripts/game_input_cpu.sh [BUILD_DIR]
# ROUNDS (5), IDLE (60) and INPUT (6) set the rounds and the seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

build=${1:-build-perf}
floor_programs "$build"
rounds=${ROUNDS:-5}
idle=${IDLE:-60}
input=${INPUT:-6}
results=$(mktemp /tmp/quorvel-input.XXXXXX)
pid=""

trap 'kill "$pid" 2>/dev/null || true; rm -f "$results"; stop_xvfb' EXIT
XVFB_ARGS="-ardelay 250 -arinterval 33" start_xvfb

# The input of each phase, run to its end.
drive() {
  local args=() i
  case $1 in
    waiting) sleep "$idle" ;;
    pointer)
      for ((i = 0; i < input * 100; i++)); do
        args+=(mousemove $((100 + i % 400)) $((100 + i % 240)) sleep 0.01)
      done
      xdotool "${args[@]}"
      ;;
    held) xdotool keydown x sleep "$input" keyup x ;;
    typed)
      for ((i = 0; i < input * 25; i++)); do args+=(x); done
      xdotool key --delay 40 "${args[@]}"
      ;;
  esac
}

# Measures phase $2 of program $1 (game or floor, running as $pid): appends
# "program phase wake-ups program_ms server_ms input_per_s" to the results.
measure() {
  local w0 c0 s0 t0 w1 c1 s1 t1
  sleep 0.5
  w0=$(wakeups "$pid") c0=$(cpu_ns "$pid") s0=$(cpu_ns "$XVFB_PID") t0=${EPOCHREALTIME/./}
  drive "$2"
  w1=$(wakeups "$pid") c1=$(cpu_ns "$pid") s1=$(cpu_ns "$XVFB_PID") t1=${EPOCHREALTIME/./}
  local count=0
  case $2 in
    pointer) count=$((input * 100)) ;;
    typed) count=$((input * 25)) ;;
  esac
  awk -v p="$1" -v ph="$2" -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v s=$((s1 - s0)) \
      -v n="$count" -v us=$((t1 - t0)) \
      'BEGIN {printf "%s %s %d %.2f %.2f %.1f\n", p, ph, w, c / 1e6, s / 1e6, n * 1e6 / us}' \
    >>"$results"
}

# Starts program $1 (game or floor) and waits for its title's blue box.
start() {
  local program=$game
  [[ $1 == game ]] || program=$floor
  # Started here, not through with_script, so that $! is the program's.
  setpriv --pdeathsig KILL "$program" &
  pid=$!
  wait_pixel 120 200 0000ff 10 || { echo "no picture from the $1" >&2; exit 1; }
  xdotool mousemove 320 240
}

for round in $(seq 1 "$rounds"); do
  for program in game floor; do
    start "$program"
    measure "$program" waiting
    if [[ $program == game ]]; then
      # Title, start prompt, play; 'q' ends the game at the game-over prompt.
      for k in space space q; do
        xdotool key "$k"
        sleep 1
      done
    fi
    for phase in pointer held typed; do measure "$program" "$phase"; done
    kill -0 "$pid" 2>/dev/null || { echo "the $program ended during round $round" >&2; exit 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
  done
done

printf '%-8s %-30s %-30s %-9s %s\n' phase "game: wake-ups, CPU ms, X ms" \
  "floor: wake-ups, CPU ms, X ms" "CPU ratio" "input/s"
for phase in waiting pointer held typed; do
  col() { awk -v p="$1" -v ph="$phase" -v f="$2" '$1 == p && $2 == ph {print $f}' "$results" | median; }
  gw=$(col game 3) gc=$(col game 4) gs=$(col game 5)
  fw=$(col floor 3) fc=$(col floor 4) fs=$(col floor 5)
  rate=$(col game 6)
  ratio=$(awk -v a="$gc" -v b="$fc" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')
  printf '%-8s %-30s %-30s %-9s %s\n' "$phase" "$gw, $gc, $gs" "$fw, $fc, $fs" "$ratio" "$rate"
done
printf 'rounds %s, %s s waiting, %s s of each input; load %s\n' "$rounds" "$idle" "$input" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
