#!/usr/bin/env bash
# The Windows program's figures under Wine, on a private Xvfb (-displayfd)
# with openbox, from the Windows build:
#   - start to the painted title with Wine's server already running: ROUNDS
#     rounds of the game and of the bare Win32 floor
#     (bench/windows/title_floor.cpp) in turn, each timed from its start to
#     the title's blue box on the screen (bench/floor/pixel_wait.cpp, built
#     here for the host); each one's median and the ratio of the medians;
#   - the close request (wmctrl -c) to the process's end, at the title (the
#     same rounds) and in play (ROUNDS more starts); medians and the worst;
#   - the CPU the game takes while the title waits for a key, over 5 s,
#     and the Wine server's meanwhile, and the same for the floor;
#   - the lateness of delay(10) against a bare waitable timer loop
#     (bench/windows/delay_excess.cpp), and again with a game controller
#     connected, which kbhit reads and the delay does not wait for: the
#     tests' stand-in XInput (tests/windows/xinput_standin.cpp), put into
#     the prefix for that run alone, holds one plugged in and still;
#   - the size of the program stripped.
# Its Wine prefix is BUILD_DIR/wine-prefix-bench, its server started here
# and ended at the end.
# Usage: bench/windows/windows_bench.sh [ROUNDS] [BUILD_DIR]
# GAME=path.exe measures another build of the game against the same floor.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

rounds=${1:-15}
build=$(realpath "${2:-build-windows}")
cmake --build "$build" --target quorvel windows_title_floor windows_delay_bench xinput_standin \
  >/dev/null
game=$(realpath "${GAME:-$build/quorvel.exe}")
floor=$build/windows_title_floor.exe
pixel_wait=$build/bench-host/pixel_wait
if [[ ! -x $pixel_wait || bench/floor/pixel_wait.cpp -nt $pixel_wait ]]; then
  mkdir -p "$(dirname "$pixel_wait")"
  c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic bench/floor/pixel_wait.cpp -lX11 -o "$pixel_wait"
fi

# As cmake/wine-run.sh runs programs, without the script between.
export WINEPREFIX=$build/wine-prefix-bench
export XDG_DATA_HOME=$WINEPREFIX.home/data XDG_CONFIG_HOME=$WINEPREFIX.home/config
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
wine64=${QUORVEL_WINE64:-/usr/lib/wine/wine64}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

SERVER_PID=""
# Wine's XInput, which the stand-in replaces for one run.
standin=$WINEPREFIX/drive_c/windows/system32/xinput1_4.dll
finish() {
  [[ -f $standin.wine ]] && mv "$standin.wine" "$standin"
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  [[ -n $SERVER_PID ]] && wait "$SERVER_PID" 2>/dev/null || true
  stop_xvfb
}
trap finish EXIT

# Makes the prefix when it is not there yet, and waits for that server to
# end.
cmake/wine-run.sh "$WINEPREFIX" "$game" --version >/dev/null
wineserver -w
SCREEN=1280x1024 start_xvfb
# The server in the foreground of a process of ours, kept when no program
# runs.
wineserver -f -p &
SERVER_PID=$!

# Whether process $1 has ended (gone, or a zombie nobody has reaped yet).
ended() {
  local state=""
  [[ -r /proc/$1/stat ]] || return 0
  read -r _ _ state _ <"/proc/$1/stat" 2>/dev/null || return 0
  [[ $state == Z ]]
}

# Waits up to 10 s for the process $1 to end.
await_end() {
  local i
  for ((i = 0; i < 5000; i++)); do
    ended "$1" && return 0
    sleep 0.002
  done
  echo "process $1 did not end" >&2
  return 1
}

# The visible window captioned $1; waits for it up to 10 s.
window_of() {
  local w="" i
  for ((i = 0; i < 200; i++)); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [[ -n $w ]] && break
    sleep 0.05
  done
  [[ -n $w ]] || { echo "no window $1" >&2; return 1; }
  echo "$w"
}

# Sends the close request to window $1 and prints the microseconds until
# process $2 has ended.
close_time() {
  local start=${EPOCHREALTIME/./}
  wmctrl -i -c "$1"
  await_end "$2"
  echo $((${EPOCHREALTIME/./} - start))
}

# The first start of a prefix's desktop takes more than a second: each
# program is started once first, which also tells where its drawing area
# lies on the screen (the frame openbox gives it); the title's blue box is
# looked for at the canvas's (120, 200) there.
declare -A box_x box_y
warm_up() {
  local caption=$1 exe=$2 pid w x y
  "$wine64" "$exe" >/dev/null 2>&1 &
  pid=$!
  w=$(window_of "$caption")
  read -r x y < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} END {print x, y}')
  box_x[$caption]=$((x + 120))
  box_y[$caption]=$((y + 200))
  sleep 0.5
  wmctrl -i -c "$w"
  wait "$pid" || true
}
warm_up QUORVEL "$game"
warm_up "QUORVEL FLOOR" "$floor"

# Starts $2 (window caption $1), appends the microseconds from its start to
# the blue box on the screen to the array named $3, leaves its pid in PID
# and its window in WINDOW.
PID=""
WINDOW=""
time_to_box() {
  local -n into=$3
  local out us
  out=$(with_script "$pixel_wait" "${box_x[$1]}" "${box_y[$1]}" 0000ff 10 "$wine64" "$2")
  read -r us PID <<<"$out"
  [[ $us != timeout ]] || { echo "$2: no blue box within 10 s" >&2; return 1; }
  into+=("$us")
  WINDOW=$(window_of "$1")
}

ours=()
floors=()
closes_title=()
closes_floor=()
for _ in $(seq 1 "$rounds"); do
  time_to_box QUORVEL "$game" ours
  closes_title+=("$(close_time "$WINDOW" "$PID")")
  wait_pixel "${box_x[QUORVEL]}" "${box_y[QUORVEL]}" 000000 5 || true
  time_to_box "QUORVEL FLOOR" "$floor" floors
  closes_floor+=("$(close_time "$WINDOW" "$PID")")
  wait_pixel "${box_x[QUORVEL FLOOR]}" "${box_y[QUORVEL FLOOR]}" 000000 5 || true
done

# In play: past the title and the instructions, the serpent moving.
closes_play=()
for _ in $(seq 1 "$rounds"); do
  scratch=()
  time_to_box QUORVEL "$game" scratch
  xdotool key --window "$WINDOW" space
  sleep 0.3
  xdotool key --window "$WINDOW" space
  sleep 1
  ended "$PID" && { echo "the game ended in play" >&2; exit 1; }
  closes_play+=("$(close_time "$WINDOW" "$PID")")
done

# CPU while waiting, 1 s after the picture, over 5 s: the program's
# (ticks, and nanoseconds from the scheduler) and the Wine server's, for
# the game at its title and for the floor; printed as one line each.
idle_cpu() {
  local scratch=() ticks ns server_ns
  time_to_box "$1" "$2" scratch
  sleep 1
  ticks=$(cpu_ticks "$PID")
  ns=$(cpu_ns "$PID")
  server_ns=$(cpu_ns "$SERVER_PID")
  sleep 5
  ticks=$(($(cpu_ticks "$PID") - ticks))
  ns=$(($(cpu_ns "$PID") - ns))
  server_ns=$(($(cpu_ns "$SERVER_PID") - server_ns))
  close_time "$WINDOW" "$PID" >/dev/null
  printf '%d ticks, %s ms (%s %%); the Wine server meanwhile %s ms' "$ticks" \
    "$(ms $((ns / 1000)))" "$(awk -v ns="$ns" 'BEGIN {printf "%.2f", ns / 5e9 * 100}')" \
    "$(ms $((server_ns / 1000)))"
}
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
idle_game=$(idle_cpu QUORVEL "$game")
idle_floor=$(idle_cpu "QUORVEL FLOOR" "$floor")

delay_figures=$("$wine64" "$build/windows_delay_bench.exe" 300 2>&1 | tr -d '\r')
cp "$standin" "$standin.wine"
cp "$build/tests/windows/xinput_standin.dll" "$standin"
echo "0 none 0 0" >"$build/bench-pad.txt"
pad_delay_figures=$(WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n" \
  XINPUT_STANDIN_SCRIPT="Z:$build/bench-pad.txt" "$wine64" "$build/windows_delay_bench.exe" 300 2>&1 |
  tr -d '\r' | sed 's/^/with a controller: /')
mv "$standin.wine" "$standin"

stripped=$(mktemp /tmp/quorvel-stripped.XXXXXX)
x86_64-w64-mingw32-strip -o "$stripped" "$game"
size=$(stat -c %s "$stripped")
rm -f "$stripped"

list_ms() { for t in "$@"; do printf '%s ' "$(ms "$t")"; done; }
median_of() { printf '%s\n' "$@" | median; }
worst_of() { printf '%s\n' "$@" | sort -n | tail -n1; }
m_ours=$(median_of "${ours[@]}")
m_floor=$(median_of "${floors[@]}")
printf 'game  (ms): %s\n' "$(list_ms "${ours[@]}")"
printf 'floor (ms): %s\n' "$(list_ms "${floors[@]}")"
printf 'start to title: game %s ms, floor %s ms, ratio %s (medians of %d rounds)\n' \
  "$(ms "$m_ours")" "$(ms "$m_floor")" \
  "$(awk -v a="$m_ours" -v b="$m_floor" 'BEGIN {printf "%.2f", a / b}')" "$rounds"
print_closes() {
  local -n closes=closes_$1
  printf 'close request to the end, %-5s: median %s ms, worst %s ms (%s)\n' "$1" \
    "$(ms "$(median_of "${closes[@]}")")" "$(ms "$(worst_of "${closes[@]}")")" \
    "$(list_ms "${closes[@]}")"
}
for what in title floor play; do print_closes "$what"; done
printf 'CPU in 5 s while the title waits for a key: %s\n' "$idle_game"
printf 'CPU in 5 s while the floor waits:            %s\n' "$idle_floor"
printf '%s\n' "$delay_figures" "$pad_delay_figures"
printf 'quorvel.exe stripped: %d bytes\n' "$size"
printf 'load before %s, after %s\n' "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
