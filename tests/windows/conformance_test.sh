#!/usr/bin/env bash
# The driver of the conformance table (CONFORMANCE_ROWS,
# tests/conformance/rows.txt) for the Win32 window: runs the row given,
# which must name win32, through the kit's probe (KIT_PROBE_EXE, told what
# to do by KIT_PROBE) under Wine on a private X server with openbox. The
# probe says its lines on stdout (game.out); the window is read back by
# xwd and picture_check --hash, which names the canvas it shows.
#   conformance_test.sh ROW
source "$(dirname "$0")/session.sh"
row=$1

# How long a step may take: ten times what it takes here, and more for the
# first window of a fresh Wine prefix.
START_S=60
STEP_S=10

# The row's values, as row_NAME variables.
line=$(awk -v row="$row" '$1 == row' "$CONFORMANCE_ROWS")
[[ -n $line ]] || fail "no row $row in $CONFORMANCE_ROWS"
read -r _ backends values <<<"$line"
[[ ,$backends, == *,win32,* ]] || fail "the row $row does not name win32"
for word in $values; do
  declare "row_${word%%=*}=${word#*=}"
done

# The probe's lines so far, without the C library's CR.
said() { tr -d '\r' <game.out; }

# Starts the probe doing what $1 asks and waits for its window and its
# "ready".
start_probe() {
  KIT_PROBE=$1 start_game "$KIT_PROBE_EXE"
  find_window $START_S "KIT PROBE"
  local i
  for ((i = 0; i < STEP_S * 10; i++)); do
    said | grep -qx ready && return 0
    sleep 0.1
  done
  fail "the probe did not say ready"
}

# Ends the probe and everything else of the prefix.
end_probe() {
  WINEPREFIX=$GAME_PREFIX wineserver -k 2>/dev/null || true
  local i
  for ((i = 0; i < STEP_S * 10; i++)); do
    [[ -f status.txt ]] && return 0
    sleep 0.1
  done
  fail "the probe did not end"
}

# Waits up to $2 seconds until the probe has said $1 lines that match the
# pattern $3 (all lines but "ready" unless given); fails naming $4.
await_lines() {
  local count=$1 seconds=$2 pattern=${3:-^} what=${4:-lines} i
  for ((i = 0; i < seconds * 10; i++)); do
    (($(said | grep -v -x ready | grep -c "$pattern") >= count)) && return 0
    sleep 0.1
  done
  fail "the probe said $(said | grep -v -x ready | grep -c "$pattern") $what within $seconds s, not $count"
}

# The hash of the canvas the window shows, by picture_check --hash.
window_hash() {
  xwd -id "$window" -silent >capture.xwd 2>/dev/null && convert xwd:capture.xwd capture.ppm &&
    wine_run "$PICTURE_CHECK" --hash capture.ppm 2>&1 | tr -d '\r'
}

# Waits up to $STEP_S seconds until the window shows a canvas whose hash is
# one of the words of $1; $2 says which. capture.ppm keeps the last capture.
expect_shown() {
  local i got=""
  for ((i = 0; i < STEP_S * 4; i++)); do
    got=$(window_hash || true)
    [[ " $1 " == *" $got "* ]] && return 0
    sleep 0.25
  done
  fail "the window shows the canvas $got, not $2 ($1); the capture: $WORK/capture.ppm"
}

# The area of the rectangles of a "present HASH RECTS" line.
present_area() {
  tr ' ' '\n' <<<"${1#present * }" |
    awk -F, 'NF == 4 {area += ($3 - $1) * ($4 - $2)} END {print area + 0}'
}

# The probe's ticks as "N AT US HASH" lines.
ticks() { said | awk '$1 == "tick" {print $2, $3, $4, $5}'; }

# The median gap in milliseconds between the ticks N from $1 to $2, on the
# probe's clock.
median_gap() {
  ticks | awk -v from="$1" -v to="$2" '$1 >= from && $1 <= to {at[n++] = $2}
    END {for (i = 1; i < n; i++) print (at[i] - at[i - 1]) / 1000}' | sort -n |
    awk '{g[n++] = $1} END {print n ? g[int(n / 2)] : 0}'
}

case $row in
  held_key)
    start_x
    # The key events go through the X server's test extension to the
    # focused window, so that a held key repeats as the server repeats it.
    xset r on
    for wait in ${row_waits//,/ }; do
      start_probe "$wait"
      xdotool windowactivate --sync "$window"
      xdotool windowfocus --sync "$window"
      for key in x BackSpace; do
        xdotool keydown "$key"
        sleep "$(awk -v ms="$row_hold_ms" 'BEGIN {print ms / 1000}')"
        xdotool keyup "$key"
      done
      xdotool key z
      expected="120 8 122"
      expect_keys_read 122
      presses=()
      for ((i = 0; i < row_presses; i++)); do presses+=(x); done
      xdotool key --delay 0 "${presses[@]}" z
      expected+=$(printf ' 120%.0s' "${presses[@]}")" 122"
      await_lines $((3 + row_presses + 1)) $STEP_S
      expect_keys_read 122
      end_probe
    done
    ;;
  present)
    start_x
    start_probe presents
    await_lines 1 $STEP_S '^present ' "presents"
    first=$(said | grep '^present ' | head -n1)
    expect_shown "$(cut -d' ' -f2 <<<"$first")" "the first present's"
    xdotool windowfocus --sync "$window"
    xdotool key --window "$window" exclam
    await_lines 2 $STEP_S '^present ' "presents"
    said | grep -qx 33 || fail "the probe did not read the '!'"
    second=$(said | grep '^present ' | sed -n 2p)
    [[ $(cut -d' ' -f2 <<<"$second") != $(cut -d' ' -f2 <<<"$first") ]] ||
      fail "the change changed nothing: $second"
    (($(present_area "$second") < 640 * 480)) || fail "not a partial present: $second"
    expect_shown "$(cut -d' ' -f2 <<<"$second")" "the change's present"
    ;;
  delay)
    start_x
    start_probe "ticks $row_ms"
    await_lines "$row_calls" $((row_calls * row_ceiling_ms / 1000 + STEP_S)) '^tick ' "ticks"
    while read -r n _ us _; do
      ((us >= row_ms * 1000 && us <= row_ceiling_ms * 1000)) ||
        fail "tick $n: the delay of $row_ms ms took $us us"
    done < <(ticks | head -n "$row_calls")
    ;;
  getch)
    start_x
    start_probe keys
    xdotool windowfocus --sync "$window"
    sleep "$(awk -v ms="$row_quiet_ms" 'BEGIN {print ms / 1000}')"
    [[ -z $(said | grep -v -x ready) ]] || fail "getch returned with no key typed: $(said)"
    xdotool key --window "$window" k
    await_lines 1 $((row_within_ms / 1000))
    [[ $(said | grep -v -x ready) == 107 ]] || fail "getch returned $(said | grep -v -x ready)"
    ;;
  close)
    start_x
    for wait in ${row_waits//,/ }; do
      start_probe "$wait"
      # Let the program settle into its wait first.
      sleep 0.2
      close_and_expect_zero $((row_within_ms / 1000))
      [[ ! -s game.err ]] || fail "at $wait the probe wrote on stderr: $(cat game.err)"
    done
    ;;
  pause)
    ms=$row_ms
    start_x
    start_probe "ticks $ms"
    await_lines "$row_before" $((row_before * ms * 10 / 1000 + STEP_S)) '^tick ' "ticks"
    pace=$(median_gap 1 "$row_before")
    awk -v p="$pace" -v ms="$ms" 'BEGIN {exit !(p >= 0.6 * ms)}' ||
      fail "ticks every $pace ms before the window was minimised"

    xdotool windowminimize --sync "$window"
    gone_ns=$(date +%s%N)
    when_gone=$(ticks | wc -l)
    sleep "$(awk -v ms="$row_hidden_ms" 'BEGIN {print ms / 1000}')"
    when_back=$(ticks | wc -l)
    back_ns=$(date +%s%N)
    ((when_back - when_gone <= 1)) ||
      fail "$((when_back - when_gone)) ticks ended while the window was minimised"
    xdotool windowactivate --sync "$window"

    # The window shows the canvas of a tick from when it went on.
    since() { ticks | awk -v from="$when_gone" '$1 >= from {print $4}' | tr '\n' ' '; }
    for ((i = 0; i < STEP_S * 4; i++)); do
      got=$(window_hash || true)
      [[ " $(since) " == *" $got "* ]] && break
      sleep 0.25
    done
    [[ " $(since) " == *" $got "* ]] ||
      fail "the restored window shows $got, no tick's canvas; the capture: $WORK/capture.ppm"

    # Then on at its pace: the tick under way stood still while the window
    # was away, and those after it come as before.
    resumed_from=$(($(ticks | wc -l) + 1))
    await_lines $((resumed_from - 1 + row_after)) $((row_after * ms * 10 / 1000 + 2 * STEP_S)) \
      '^tick ' "ticks"
    away_ms=$(((back_ns - gone_ns) / 1000000))
    longest=$(ticks | awk -v from="$when_gone" '$1 > from && $3 > m {m = $3} END {print m + 0}')
    ((longest >= (ms + away_ms * 7 / 10) * 1000)) ||
      fail "no tick stood still while minimised: the longest took $longest us, away $away_ms ms"
    ((longest <= (ms + away_ms + 60000) * 1000)) || fail "a tick took $longest us"
    resumed=$(median_gap "$resumed_from" $((resumed_from + row_after - 1)))
    awk -v p="$pace" -v r="$resumed" 'BEGIN {exit !(r >= 0.7 * p && r <= 10 * p)}' ||
      fail "ticks every $resumed ms after the restore, every $pace ms before"
    ;;
  *)
    fail "the Win32 driver has no case for the row $row"
    ;;
esac
echo "PASS: $row"
