# Shared by the process-level measurement scripts (sourced, not run): a
# private Xvfb, a pixel probe on its screen, and CPU and memory readings
# from /proc. The screen is 640 x 480, so the game window, placed at the
# top-left corner, covers it exactly and a dump of the root shows the game.
# With SCREEN=WIDTHxHEIGHT (1366x768, 1920x1080, 3840x2160) the screen has that size
# and openbox runs on it, and fullscreen_game makes the game fullscreen;
# canvas_point maps a canvas pixel to the screen pixel showing it.
# XVFB_ARGS adds arguments of the X server's own (such as its keyboard's
# auto-repeat, -ardelay and -arinterval).

XVFB_PID=""
WM_PID=""
XWD_FILE=""
# The games and settings of the programs these scripts start go to a folder
# of the run's own, never to those of whoever runs them; so the window opens
# as on a first start.
BENCH_DATA=$(mktemp -d /tmp/quorvel-bench-data.XXXXXX)
export XDG_CONFIG_HOME=$BENCH_DATA/config XDG_DATA_HOME=$BENCH_DATA/data
SCALE=1
PICTURE_WIDTH=640
PICTURE_HEIGHT=480
LEFT=0
TOP=0

# Runs a command that ends with this script, even when the script is killed.
with_script() {
  setpriv --pdeathsig KILL "$@"
}

# Names the programs of a start beside the window floor, from the build
# folder $1 (build-perf): game (GAME= names another build of the game),
# floor (bench/floor/window_floor.cpp) and pixel_wait (the pixel probe);
# ends the script when one is missing.
floor_programs() {
  local build=${1:-build-perf} p
  game=${GAME:-$build/quorvel}
  floor=$build/bench/bench_floor_window
  pixel_wait=$build/bench/bench_pixel_wait
  for p in "$game" "$floor" "$pixel_wait"; do
    [[ -x "$p" ]] || { echo "no $p: build the targets quorvel and bench" >&2; exit 1; }
  done
}

# Starts Xvfb on a display number the server picks itself (-displayfd, so
# it never meets another server's), sets DISPLAY and waits until it
# answers. Xvfb ends with the script.
start_xvfb() {
  local number_file display=""
  number_file=$(mktemp /tmp/quorvel-display.XXXXXX)
  # shellcheck disable=SC2086
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 "${SCREEN:-640x480}x24" -nolisten tcp \
    -noreset -br ${XVFB_ARGS:-} 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 1500); do
    if [[ $(wc -l <"$number_file") -ge 1 ]]; then
      display=:$(head -n 1 "$number_file")
      break
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.02
  done
  rm -f "$number_file"
  [[ -n "$display" ]] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY="$display"
  XWD_FILE=$(mktemp /dev/shm/quorvel-probe.XXXXXX)
  [[ "${SCREEN:-640x480}" == 640x480 ]] && return 0
  with_script openbox --sm-disable --config-file tests/support/openbox-rc.xml >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 200); do
    # Started once it names its theme, further on than its _NET_SUPPORTING_WM_CHECK.
    xprop -root _OB_THEME 2>/dev/null | grep -q '"' && return 0
    sleep 0.02
  done
  echo "openbox on $display did not start" >&2
  return 1
}

# Types F11 into the game's window and waits until it covers the screen;
# sets SCALE, the picture's size and LEFT and TOP for canvas_point, by the
# kit's rule (graphics/scale.h): the fit f = num / den, the whole number N
# when N >= 1 and N >= 0.8 f, else f itself.
fullscreen_game() {
  local w h win
  w=${SCREEN%x*}
  h=${SCREEN#*x}
  win=$(xdotool search --sync --name '^QUORVEL$' | head -1)
  xdotool windowfocus --sync "$win" key F11
  for _ in $(seq 1 250); do
    xwininfo -id "$win" | grep -q "Width: $w" && break
    sleep 0.02
  done
  local num den n
  if ((w * 480 <= h * 640)); then num=$w den=640; else num=$h den=480; fi
  n=$((num / den))
  if ((n >= 1 && 5 * n * den >= 4 * num)); then num=$n den=1; fi
  SCALE="$num/$den"
  PICTURE_WIDTH=$((640 * num / den))
  PICTURE_HEIGHT=$((480 * num / den))
  LEFT=$(((w - PICTURE_WIDTH) / 2))
  TOP=$(((h - PICTURE_HEIGHT) / 2))
}

# The screen point at the centre of canvas pixel ($1, $2), as "x y".
canvas_point() {
  echo "$((LEFT + (2 * $1 + 1) * PICTURE_WIDTH / 1280)) $((TOP + (2 * $2 + 1) * PICTURE_HEIGHT / 960))"
}

stop_xvfb() {
  [[ -n "${BENCH_DATA:-}" ]] && rm -rf "$BENCH_DATA"
  if [[ -n "$WM_PID" ]]; then
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
  fi
  [[ -n "$XWD_FILE" ]] && rm -f "$XWD_FILE"
  if [[ -n "$XVFB_PID" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# Big-endian 32-bit field number $1 of the XWD header in $XWD_FILE.
xwd_field() {
  od -An -tu1 -j $(($1 * 4)) -N4 "$XWD_FILE" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'
}

# The layout of a root dump, the same for every dump of one screen: where
# the pixels start, the bytes of a line and of a pixel, and the byte order.
XWD_DATA=""
XWD_STRIDE=""
XWD_PIXEL=""
XWD_ORDER=""
xwd_layout() {
  xwd -root -silent >"$XWD_FILE"
  XWD_DATA=$(($(xwd_field 0) + $(xwd_field 19) * 12))
  XWD_ORDER=$(xwd_field 7)
  XWD_PIXEL=$(($(xwd_field 11) / 8))
  XWD_STRIDE=$(xwd_field 12)
}

# Prints the pixel at ($1, $2) of the screen as rrggbb (24- or 32-bit
# TrueColor dumps, either byte order): one xwd and one od per look.
screen_pixel() {
  [[ -n "$XWD_DATA" ]] || xwd_layout
  local at=$((XWD_DATA + $2 * XWD_STRIDE + $1 * XWD_PIXEL))
  # MSB first: a 32-bit pixel starts with its pad byte.
  [[ "$XWD_ORDER" != 0 && "$XWD_PIXEL" == 4 ]] && at=$((at + 1))
  local bytes
  xwd -root -silent -out "$XWD_FILE" 2>/dev/null || { echo none; return 0; }
  bytes=$(od -An -tx1 -j "$at" -N3 "$XWD_FILE" | tr -d ' \n')
  if [[ "$XWD_ORDER" == 0 ]]; then
    echo "${bytes:4:2}${bytes:2:2}${bytes:0:2}"
  else
    echo "$bytes"
  fi
}

# Waits until the pixel at ($1, $2) reads $3, for at most $4 seconds.
wait_pixel() {
  local deadline=$((${EPOCHREALTIME/./} + $4 * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    [[ "$(screen_pixel "$1" "$2")" == "$3" ]] && return 0
  done
  return 1
}

# CPU time of the whole process in clock ticks (user + system, all threads).
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# One figure summed over all the process $1's threads: the awk program $3
# run on each thread's /proc/PID/task/TID/$2.
thread_sum() {
  local total=0 t
  for t in /proc/"$1"/task/*/"$2"; do
    total=$((total + $(awk "$3" "$t")))
  done
  echo "$total"
}

# CPU time of all the process's threads in nanoseconds, from the scheduler.
cpu_ns() { thread_sum "$1" schedstat '{print $1}'; }

# The wake-ups of all the process's threads: each time one blocked (its
# voluntary context switches), which only a wake-up ends.
wakeups() { thread_sum "$1" status '$1 == "voluntary_ctxt_switches:" {print $2}'; }

# Prints a field (VmHWM, VmRSS) of /proc/<pid>/status in kB.
mem_kb() {
  awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"
}

# The median of the numbers on stdin.
median() {
  sort -n | awk '{v[NR] = $1}
                 END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
