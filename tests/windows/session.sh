# What the tests of the real Windows program share, sourced by them: a
# private X server with openbox, the program started under Wine, its
# window found, captured and closed, the keys the probe reads, all of it
# ended when the test ends.
# The test's environment names the pieces (tests/windows/CMakeLists.txt):
#   WINE_RUN, WINE_PREFIX  the Wine wrapper and the build's prefix, for
#                          console programs
#   GAME_PREFIX            the prefix the program runs in, one test at a
#                          time: Wine binds a prefix's desktop to the display
#                          of the first window, so each test ends the
#                          prefix's programs when it ends
#   PICTURE_CHECK          tests/windows/picture_check.cpp, cross-built
#   OPENBOX_RC             the tests' openbox configuration
#   WORK                   a folder of the test's own
set -euo pipefail

started=()
cleanup() {
  local pid
  [[ -f game.pid ]] && kill "$(cat game.pid)" 2>/dev/null || true
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  WINEPREFIX=$GAME_PREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$GAME_PREFIX wineserver -w 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A command that fails where nothing checks it ends the test: name it.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)" >&2' ERR

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"

# Starts Xvfb on a display it picks itself, with a screen of the given size,
# and openbox on it; exports DISPLAY.
start_x() {
  local size=${1:-1280x1024}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>display.txt >xvfb.log 2>&1 &
  started+=($!)
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s display.txt ]] && break
    sleep 0.05
  done
  [[ -s display.txt ]] || fail "Xvfb did not start: $(cat xvfb.log)"
  export DISPLAY=:$(head -n1 display.txt)
  openbox --config-file "$OPENBOX_RC" >openbox.log 2>&1 &
  started+=($!)
  for ((i = 0; i < 200; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# Runs a Windows program in the build's prefix and waits for it.
wine_run() { "$WINE_RUN" "$WINE_PREFIX" "$@"; }

# The player's data of this test's own: %APPDATA% in the prefix aimed at
# $WORK/appdata, so that no test sees another's settings or games. Wine
# takes APPDATA from the user's shell folders in the registry, not from the
# environment: a new Wine server from the user's shell folders, a running
# one from its volatile environment, so both are set. APPDATA_WINDOWS names
# another folder the Windows way.
APPDATA_DIR=$WORK/appdata
appdata_of_the_test() {
  local folder=${APPDATA_WINDOWS:-Z:${APPDATA_DIR//\//\\}}
  mkdir -p "$APPDATA_DIR"
  "$WINE_RUN" "$GAME_PREFIX" reg add \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v AppData \
    /t REG_EXPAND_SZ /d "$folder" /f >/dev/null
  "$WINE_RUN" "$GAME_PREFIX" reg add 'HKCU\Volatile Environment' /v APPDATA /t REG_EXPAND_SZ \
    /d "$folder" /f >/dev/null
}

# Starts the program under Wine in the background; its exit status goes to
# status.txt when it ends. The desktop's DPI is $LOG_PIXELS, 96 (no
# scaling) unless set; Wine reads it when a program starts.
start_game() {
  rm -f status.txt game.pid
  "$WINE_RUN" "$GAME_PREFIX" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "${LOG_PIXELS:-96}" /f >/dev/null
  appdata_of_the_test
  (
    set +e
    "$WINE_RUN" "$GAME_PREFIX" "$@" >game.out 2>game.err &
    echo $! >game.pid
    wait $!
    echo $? >status.txt
  ) &
  started+=($!)
}

# Waits up to $1 seconds for the window captioned $2 (QUORVEL unless
# given); sets $window.
find_window() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    window=$(xdotool search --onlyvisible --name "^${2:-QUORVEL}\$" 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && return 0
    [[ -f status.txt ]] && fail "the program ended with status $(cat status.txt): $(cat game.err)"
    sleep 0.1
  done
  fail "no ${2:-QUORVEL} window within $1 s"
}

# The window's drawing area as "WIDTH HEIGHT X Y" on the screen.
client_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h, x, y}'
}

# Waits up to $2 seconds until a capture of the drawing area matches the
# canvas $1 (colour numbers) at the kit's placement (at whole-number
# scales only when $INTEGER_SCALE is set, at the fit itself when $AT_FIT
# is); rows from $3 on are not compared.
expect_picture() {
  local i last=""
  for ((i = 0; i < $2 * 4; i++)); do
    xwd -id "$window" -silent >capture.xwd 2>/dev/null && convert xwd:capture.xwd capture.ppm &&
      last=$(wine_run "$PICTURE_CHECK" ${INTEGER_SCALE:+--integer-scale} ${AT_FIT:+--fit} \
        capture.ppm "$1" ${3:-} 2>&1) && return 0
    sleep 0.25
  done
  fail "the window never showed $1: ${last:-no capture}"
}

# From the instructions, one game to the program's end: 's' starts it, 'q'
# ends it some turns later, then 'n' is typed every second, which answers
# the game-over prompt and then the closing screen (and nothing while the
# game drains its keys), until the program ends, within $1 seconds.
play_one_game() {
  local i
  xdotool key --window "$window" s
  sleep 1
  xdotool key --window "$window" q
  for ((i = 0; i < $1 * 10; i++)); do
    [[ -f status.txt ]] && return 0
    # The window may be gone before the key is let go.
    ((i % 10 == 5)) && { xdotool key --window "$window" n 2>/dev/null || true; }
    sleep 0.1
  done
}

# Asks the window manager to close the window and waits up to $1 seconds
# for the program to end; its status must be 0.
close_and_expect_zero() {
  local i
  wmctrl -i -c "$window"
  for ((i = 0; i < $1 * 20; i++)); do
    [[ -f status.txt ]] && break
    sleep 0.05
  done
  [[ -f status.txt ]] || fail "the program did not end within $1 s of the close request"
  [[ $(cat status.txt) == 0 ]] || fail "the program ended with status $(cat status.txt)"
}

# Waits up to $STEP_S seconds for the probe to say LAST, the key typed
# after all the others, then fails unless the keys it read (game.out, one
# code a line after "ready"; the C library writes CR LF) are $expected.
expect_keys_read() {
  local last=$1 got i
  for ((i = 0; i < STEP_S * 10; i++)); do
    tr -d '\r' <game.out | grep -qx "$last" && break
    sleep 0.1
  done
  got=$(tr -d '\r' <game.out | grep -v ready | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$expected" ]] || fail "keys read: '$got', expected '$expected'"
}
