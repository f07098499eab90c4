#!/usr/bin/env bash
# A replay's pace against its original's, in the real window on a private
# Xvfb: ROUNDS rounds (3), each playing one game in the test-only build of
# the game (quorvel_logged, which records its presents with their times and
# its recordings), keys typed through XTEST until the serpent's lives are
# lost, then replaying its recording at the recorded pace. Prints for each
# round the game's length from its start screen to the "Play again?"
# prompt, played and replayed, their ratio, and the largest drift of a
# present from its original's time over the game; then the median ratio.
# Usage: bench/scripts/replay_pace.sh [BUILD_DIR]   (build-perf)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/scripts/game_lib.sh

build=${1:-build-perf}
game=$build/tests/support/quorvel_logged
[[ -x "$game" ]] || { echo "no $game: build the target quorvel_logged" >&2; exit 1; }
rounds=${ROUNDS:-3}
work=$(mktemp -d /tmp/quorvel-replay-pace.XXXXXX)
trap 'rm -rf "$work"; stop_xvfb' EXIT
start_xvfb
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# Waits for the window captioned QUORVEL; prints its id.
window_of() {
  local w i
  for ((i = 0; i < 200; i++)); do
    w=$(xdotool search --onlyvisible --name '^QUORVEL$' 2>/dev/null | head -n1 || true)
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.05
  done
  echo "no QUORVEL window" >&2
  return 1
}

ratios=()
for ((round = 1; round <= rounds; round++)); do
  played=$work/played-$round replayed=$work/replayed-$round
  mkdir -p "$played" "$replayed"
  QUORVEL_PRESENT_LOG=$played QUORVEL_RECORDING_LOG=$played with_script "$game" &
  pid=$!
  w=$(window_of)
  xdotool key --window "$w" space
  sleep 0.2
  xdotool key --window "$w" space
  steer=(6 4 space 8 2 space)
  for ((i = 0; ; i++)); do
    [[ -s $played/game-1.qrec ]] && break
    xdotool key --window "$w" "${steer[i % 6]}"
    sleep 0.2
  done
  sleep 0.3
  xdotool key --window "$w" n
  sleep 0.3
  xdotool key --window "$w" space 2>/dev/null || true
  wait "$pid"
  QUORVEL_PRESENT_LOG=$replayed with_script "$game" --replay "$played/game-1.qrec"
  # The replay shows the original's presents through the prompt; both are
  # timed from the start screen, the present after the title.
  n=$(wc -l <"$replayed/presents.txt")
  head -n "$n" "$played/presents.txt" >"$played/game.txt"
  paste -d' ' "$played/game.txt" "$replayed/presents.txt" | awk -v round="$round" '
    NR == 2 { p0 = $2; r0 = $4 }
    NR >= 2 {
      if ($1 != $3) { print "round " round ": present " NR - 1 " differs" > "/dev/stderr"; exit 1 }
      d = ($4 - r0) - ($2 - p0); if (d < 0) d = -d; if (d > drift) drift = d
      p = $2 - p0; r = $4 - r0
    }
    END { printf "round %d: %d presents, played %.1f ms, replayed %.1f ms, ratio %.4f, largest drift %.1f ms\n",
                 round, NR, p / 1000, r / 1000, r / p, drift / 1000 }' | tee "$work/line"
  ratios+=("$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' "$work/line")")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{a[NR] = $1} END {print "median ratio", a[int((NR + 1) / 2)]}'
