#!/usr/bin/env bash
# Recordings in the real Windows program under Wine, one case a run:
#   record   two games played through typed keys (turns that reverse the
#            serpent until its lives are lost, the continue prompts answered,
#            "y" at the game-over prompt once its game's recording is
#            written, a second game so, "n"): each game's part of the
#            program's presents (the test-only build LOGGED_EXE records
#            them under QUORVEL_PRESENT_LOG) is what the headless reference
#            (REFERENCE --replay, under Wine too) shows replaying that game's
#            recording (which it writes under QUORVEL_RECORDING_LOG)
#   table    every recording of tests/replay/table.txt (TABLE), made on any
#            platform, replays in the window (--replay FILE, watched at four
#            times the pace) present for present as the reference replays
#            it, and the program ends by itself with status 0; the
#            reference's presents are those the recording's own platform
#            showed (tests/replay/presents)
#   refused  a recording cut short, one byte changed, of a later rules
#            version, a file larger than any recording, a link cut short,
#            no such file: one line and status 1 from the shipped program
#            (QUORVEL_EXE), and no window
# With KEEP_RECORDINGS set, record copies its recordings there as
# wine-1.qrec and wine-2.qrec.
source "$(dirname "$0")/session.sh"
case_name=$1

START_S=60
STEP_S=10

# The hashes of a present log, one a line.
hashes() { tr -d '\r' <"$1" | cut -d' ' -f1; }

# The reference's replay of recording $1 into folder $2; fails unless it
# replayed to its end.
reference_of() {
  rm -rf "$2" && mkdir "$2"
  wine_run "$REFERENCE" --replay "$1" "$2" || fail "the reference of $1 did not run"
  [[ $(tr -d '\r' <"$2/end.txt") == "replayed 0" ]] ||
    fail "the reference of $1 ended: $(tr -d '\r' <"$2/end.txt")"
}

await_status() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    [[ -f status.txt ]] && return 0
    sleep 0.1
  done
  fail "the program did not end within $1 s"
}

# Keys at play, one every 200 ms, until the game is over and its recording
# $1 is written: turns that reverse the serpent, into its body once its
# Auto charges are spent, and a space that answers the continue prompt;
# none of them answers the game-over prompt.
play_until() {
  local steer=(6 4 space 8 2 space) i
  for ((i = 0; i < 3000; i++)); do
    [[ -s $1 ]] && return 0
    xdotool key --window "$window" "${steer[i % 6]}"
    sleep 0.2
  done
  fail "the game did not end: no $1"
}

export QUORVEL_NO_MESSAGE_BOX=1
case $case_name in
  record)
    start_x
    mkdir presents recordings
    QUORVEL_PRESENT_LOG=presents QUORVEL_RECORDING_LOG=recordings start_game "$LOGGED_EXE"
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    xdotool key --window "$window" space
    sleep 0.3
    xdotool key --window "$window" space
    play_until recordings/game-1.qrec
    sleep 0.3
    xdotool key --window "$window" y
    sleep 0.3
    xdotool key --window "$window" space
    play_until recordings/game-2.qrec
    sleep 0.5
    xdotool key --window "$window" n
    sleep 0.5
    # The last key ends the program, and the window may be gone as the key
    # goes up.
    xdotool key --window "$window" space || true
    await_status $STEP_S
    [[ $(cat status.txt) == 0 ]] || fail "the program ended with status $(cat status.txt)"
    hashes presents/presents.txt >shown.txt
    # Game 1's replay is the run's first presents through the prompt after
    # it; game 2's, after its title, the presents after that prompt; the
    # closing screen follows.
    at=0
    for k in 1 2; do
      reference_of "recordings/game-$k.qrec" "ref-$k"
      from=$((k == 1 ? 1 : 2))
      tail -n +"$from" "ref-$k/presents.txt" | tr -d '\r' >want.txt
      n=$(wc -l <want.txt)
      tail -n +$((at + 1)) shown.txt | head -n "$n" >part.txt
      cmp -s part.txt want.txt ||
        fail "game $k: its presents in the window differ from its replay's at line" \
          "$(cmp part.txt want.txt 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')"
      at=$((at + n))
      [[ -z ${KEEP_RECORDINGS:-} ]] || cp "recordings/game-$k.qrec" "$KEEP_RECORDINGS/wine-$k.qrec"
    done
    (($(wc -l <shown.txt) == at + 1)) ||
      fail "the window made $(wc -l <shown.txt) presents, the games and the closing screen $((at + 1))"
    ;;
  table)
    start_x
    while read -r name; do
      [[ -z $name || $name == \#* ]] && continue
      cp "$RECORDINGS/$name" .
      reference_of "$name" "ref-$name"
      # The reference of this build replays it as the platform it was
      # recorded on showed it.
      tr -d '\r' <"ref-$name/presents.txt" | cmp -s - "$RECORDINGS/../presents/${name%.qrec}.txt" ||
        fail "$name: the reference's presents differ from those its platform showed"
      rm -rf presents && mkdir presents
      QUORVEL_PRESENT_LOG=presents start_game "$LOGGED_EXE" --replay "$name"
      find_window $START_S
      xdotool key --window "$window" f f
      await_status 240
      [[ $(cat status.txt) == 0 ]] ||
        fail "$name: the replay ended with status $(cat status.txt): $(cat game.err)"
      hashes presents/presents.txt >shown.txt
      tr -d '\r' <"ref-$name/presents.txt" >want.txt
      cmp -s shown.txt want.txt ||
        fail "$name: the window's $(wc -l <shown.txt) presents differ from the reference's" \
          "$(wc -l <want.txt): $(cmp shown.txt want.txt 2>&1)"
      rm -rf presents
      echo "$name: $(wc -l <want.txt) presents as the reference"
    done <"$TABLE"
    ;;
  refused)
    # No display, so no window could open; the line goes to stderr, a file.
    unset DISPLAY WAYLAND_DISPLAY QUORVEL_NO_MESSAGE_BOX
    good=$RECORDINGS/window-1.qrec
    size=$(stat -c %s "$good")
    head -c $((size - 5)) "$good" >cut.qrec
    cp "$good" flipped.qrec
    printf '\x7f' | dd of=flipped.qrec bs=1 seek=$((size / 2)) conv=notrunc status=none
    head -c 30000 /dev/zero | tr '\0' 'A' >huge.qrec
    link="https://quorvel.example/#replay=$(head -c $((size - 3)) "$good" | basenc --base64url |
      tr -d '=\n')"
    cases=(
      "cut.qrec|its checksum does not match"
      "flipped.qrec|its checksum does not match"
      "huge.qrec|it is larger than any recording"
      "$RECORDINGS/../bad/later-rules.qrec|it was recorded with the rules of version 2"
      "$link|its checksum does not match"
      "none.qrec|the file cannot be opened"
    )
    for c in "${cases[@]}"; do
      value=${c%%|*}
      why=${c#*|}
      [[ $value == /* ]] && cp "$value" . && value=$(basename "$value")
      set +e
      "$WINE_RUN" "$GAME_PREFIX" "$QUORVEL_EXE" --replay "$value" >out.txt 2>err.txt
      status=$?
      set -e
      ((status == 1)) || fail "$value: status $status, not 1: $(cat err.txt)"
      [[ ! -s out.txt ]] || fail "$value: wrote on stdout: $(cat out.txt)"
      tr -d '\r' <err.txt >line.txt
      (($(wc -l <line.txt) == 1)) || fail "$value: not one line: $(cat line.txt)"
      grep -qF "quorvel: cannot replay " line.txt && grep -qF "$why" line.txt ||
        fail "$value: the line is '$(cat line.txt)', not one saying '$why'"
    done
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
