#!/usr/bin/env bash
# The real program under Wine on a private X server with openbox, one case
# a run, for what the conformance table (conformance_test.sh) does not ask
# of every backend:
#   geometry    the drawing area is 640 x 480 just below the frame's top at
#               the screen's top-left, and shows the title as the headless
#               reference draws it
#   keys        a typed key answers the title: the instructions appear
#   whole_game  a whole game through typed keys against the headless
#               reference (REFERENCE) of the second the game was seeded with,
#               which the second picture tells: every present the same
#               canvas as the reference's, one for one (the record of the
#               test-only build LOGGED_EXE under QUORVEL_PRESENT_LOG,
#               present_log.cpp), and at each wait for a key the window
#               showing that canvas pixel for pixel; the program ends with 0
#   key_codes   the kit's probe (KIT_PROBE_EXE) reads each key as on Linux:
#               Latin-1, ESC, Enter, Backspace, Tab, Ctrl+letter; nothing
#               for the arrows, function keys, the keypad without NumLock,
#               left-Alt combinations
#   arrow_keys  with --arrow-keys the arrows type the steering digits, a
#               held arrow once
#   layout_ru, layout_de
#               keys of other X layouts: on a Russian keyboard (us,ru, the
#               Russian group on) each Russian letter, typed without a
#               modifier or with Shift alone, reads as the US character at
#               its key; on a German one the layout's Latin-1 characters
#               read as typed, AltGr's too
#   fullscreen  F11 fills the screen with the picture at the kit's scale, F11
#               again brings the window back as it was; a resize scales too
#   gamepad     controllers through XInput, played by a stand-in DLL in a
#               prefix of its own (XINPUT_STANDIN): every button, the D-pad
#               and the left stick type the kit's keys, in the probe's
#               getch and in its delays, plugged in before the start, after
#               it and again; no controller is read while none is
#               connected; XInput 9.1.0 where 1.4 is missing
#   icon        the window's 32 x 32 icon (as Wine hands it to the window
#               manager) is the icon art's 32-pixel rendering (ICON32),
#               pixel for pixel
#   dpi         at 144 DPI (150 %) the drawing area is 960 x 720 device
#               pixels, at 120 DPI (125 %) 800 x 600, the picture filling
#               it at that scale (1.25, not 1 in black bands), but at 1
#               with --integer-scale; once the player sizes the window, the
#               kit's rule
#   destroyed   the window destroyed from outside ends the program with
#               one line on stderr and status 1, at the title, in play and
#               without the focus
#   no_window   with no display the program exits 1 with one line on stderr
#   options     --help and --version print on stdout and exit 0, an unknown
#               option or a stray argument one line and the usage on stderr
#               and exit 2, all without a display and without the tests'
#               switch against message boxes: a GUI program's streams are
#               used when they lead somewhere; --help and --version whose
#               output cannot be written (/dev/full) exit 1 with one line;
#               --integer-scale shows the picture at a whole-number scale
#               where the fit is a fraction (1000 x 750: 1, not 1.5625)
#   records    the ten best games kept across runs in %APPDATA%\QUORVEL: two
#               runs of one game each ('q' in play), each saying at its end
#               where its game ranks, then --scores listing both
#   settings    the window comes back where it was left and as large, run
#               after run without creeping, and maximised when it was
#   TITLE (wait-0.raw) and INSTRUCTIONS (wait-1.raw) are the reference's
#   canvases; QUORVEL_EXE the program as shipped.
source "$(dirname "$0")/session.sh"
case_name=$1

# How long a step may take: ten times what it takes here, and more for the
# first window of a fresh Wine prefix.
START_S=60
STEP_S=10
# How long the program may take to end once it is told to, or its window
# is gone.
CLOSE_S=5

# Waits up to a step for the drawing area to be WANT ("w h" or "w h x y",
# as client_geometry gives them), and fails with WHAT and what it is.
await_geometry() {
  local want=$1 what=$2 got i
  for ((i = 0; i < STEP_S * 10; i++)); do
    got=$(client_geometry)
    [[ $(cut -d' ' -f1-$(wc -w <<<"$want") <<<"$got") == "$want" ]] && return
    sleep 0.1
  done
  fail "$what: the drawing area is $got, not $want"
}


# The test-only build's record of its presents (QUORVEL_PRESENT_LOG) against the
# reference's in game-ref: fails unless the program has made exactly $1
# presents within a step and they are the reference's first $1, naming the
# first that differs and leaving its two pictures (colour numbers, 640 x
# 480) in the work folder; $2 says where in the game. The program's
# pictures of the presents found equal are removed.
checked_presents=0
expect_presents() {
  local want=$1 where=$2 got i k
  for ((i = 0; i < STEP_S * 10; i++)); do
    got=$(tr -d '\r' <presents/presents.txt | wc -l)
    ((got >= want)) && break
    sleep 0.1
  done
  ((got == want)) || fail "$where: the program made $got presents, the reference $want"
  k=$(paste -d' ' <(tr -d '\r' <presents/presents.txt) <(tr -d '\r' <game-ref/presents.txt) |
    head -n "$want" | awk '$1 != $2 {print NR - 1; exit}')
  if [[ -n $k ]]; then
    cp "presents/present-$k.raw" "window-present-$k.raw"
    rm -rf diff-ref && mkdir diff-ref && wine_run "$REFERENCE" $seed "$keys" diff-ref $k
    cp "diff-ref/present-$k.raw" "reference-present-$k.raw"
    fail "$where: present $k (from 0) differs from the reference's; the pictures:" \
      "$WORK/window-present-$k.raw, $WORK/reference-present-$k.raw"
  fi
  for ((; checked_presents < want; checked_presents++)); do
    rm -f "presents/present-$checked_presents.raw"
  done
}

case $case_name in
  geometry)
    start_x
    start_game "$QUORVEL_EXE"
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    read -r w h x y < <(client_geometry)
    [[ "$w x $h" == "640 x 480" ]] || fail "the drawing area is $w x $h"
    # The frame sits at the screen's corner: the drawing area starts at the
    # frame's left border and below its title bar, no further.
    ((x >= 0 && x <= 16 && y > 0 && y <= 64)) || fail "the drawing area is at ($x, $y)"
    ;;
  keys)
    start_x
    start_game "$QUORVEL_EXE"
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    xdotool key --window "$window" space
    # The instructions above the playfield; the level below them is the C
    # library's rand, seeded by the clock.
    expect_picture "$INSTRUCTIONS" $STEP_S 80
    ;;
  whole_game)
    # No key during play: each life ends on the wall once its Auto charges
    # are spent; the keys answer the title, the instructions, the two
    # continue prompts (more for lives earned), "Play again?" (n) and the
    # closing screen.
    keys="    n "
    start_x
    mkdir presents
    seeded_from=$(date +%s)
    QUORVEL_PRESENT_LOG=presents start_game "$LOGGED_EXE"
    seeded_by=$(($(date +%s) + 1))
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    xdotool key --window "$window" space
    # The level is the C library's rand seeded with the second the program
    # started in: the reference of each second it may have been is drawn
    # and the one that shows the same is taken.
    seed=""
    for ((i = 0; i < STEP_S * 2; i++)); do
      [[ -z $seed ]] || break
      sleep 0.5
      xwd -id "$window" -silent >capture.xwd && convert xwd:capture.xwd capture.ppm || continue
      for ((t = seeded_from - 1; t <= seeded_by; t++)); do
        [[ -d ref-$t ]] || { mkdir ref-$t && wine_run "$REFERENCE" $t "$keys" ref-$t; } ||
          fail "the reference of second $t did not run"
        if wine_run "$PICTURE_CHECK" capture.ppm ref-$t/wait-1.raw >/dev/null; then
          seed=$t
          break
        fi
      done
    done
    [[ -n $seed ]] || fail "the level matches no second from $((seeded_from - 1)) to $seeded_by"
    # A life earned on the way brings one more continue prompt: one more
    # space before the "n", until the reference ends with the keys.
    ended=""
    for extra in "" " " "  " "   "; do
      keys=" $extra   n "
      rm -rf game-ref && mkdir game-ref && wine_run "$REFERENCE" $seed "$keys" game-ref ||
        fail "the reference of second $seed with the keys '$keys' did not run"
      [[ $(tr -d '\r' <game-ref/end.txt) == ended ]] && ended=1 && break
    done
    [[ -n $ended ]] || fail "the reference of second $seed did not end with up to three lives more"
    waits=$(wc -l <game-ref/waits.txt)
    for ((n = 1; n < waits; n++)); do
      # Each life lasts about 100 turns of 160 ms.
      expect_picture "game-ref/wait-$n.raw" 60
      expect_presents "$(sed -n "$((n + 1))p" game-ref/waits.txt | cut -d' ' -f2)" \
        "at the wait for key $n"
      key=${keys:n:1}
      # The last key ends the program as it goes down, and the window may
      # be gone when xdotool lets the key go up.
      xdotool key --window "$window" "$([[ $key == " " ]] && echo space || echo "$key")" ||
        ((n == waits - 1))
    done
    for ((i = 0; i < STEP_S * 10; i++)); do
      [[ -f status.txt ]] && break
      sleep 0.1
    done
    [[ -f status.txt ]] || fail "the program did not end after the closing screen"
    [[ $(cat status.txt) == 0 ]] || fail "the program ended with status $(cat status.txt)"
    expect_presents "$(tr -d '\r' <game-ref/presents.txt | wc -l)" "at the end"
    ;;
  key_codes)
    # Each key as xdotool names it, and the codes the probe must print for
    # it ("" for none).
    table=(
      "a|97" "shift+a|65" "ctrl+a|1" "ctrl+z|26" "ctrl+j|10" "Escape|27" "Return|13"
      "KP_Enter|13" "ctrl+Return|13" "BackSpace|8" "ctrl+BackSpace|8" "Tab|9"
      "Left|" "Up|" "F1|" "F10|" "KP_Left|" "KP_Home|" "alt+a|" "alt+Return|"
      "ctrl+bracketleft|" "ctrl+backslash|" "ctrl+6|" "5|53"
    )
    start_x
    start_game "$KIT_PROBE_EXE"
    find_window $START_S "KIT PROBE"
    xdotool windowfocus --sync "$window"
    expected=""
    for entry in "${table[@]}"; do
      key=${entry%%|*}
      codes=${entry#*|}
      [[ $key == alt+Return ]] && continue  # fullscreen; checked on its own below
      xdotool key --window "$window" "$key"
      expected+="${codes:+$codes }"
    done
    # The last key says all the others have been read.
    xdotool key --window "$window" z
    expected+="122"
    expect_keys_read 122
    ;;
  arrow_keys)
    # With --arrow-keys the arrows type the steering digits, once while held;
    # the keypad's arrows without NumLock and left-Alt arrows nothing.
    start_x
    start_game "$KIT_PROBE_EXE" --arrow-keys
    find_window $START_S "KIT PROBE"
    xdotool windowfocus --sync "$window"
    xdotool key --window "$window" Up Down Left Right KP_Up KP_Left alt+Up ctrl+alt+Left a
    xset r on
    xdotool keydown --window "$window" Right
    sleep 1
    xdotool keyup --window "$window" Right
    xdotool key --window "$window" z
    expected="56 50 52 54 97 54 122"
    expect_keys_read 122
    ;;
  layout_ru | layout_de)
    # Each entry: the keys as xdotool takes them, one after another, and
    # the codes the probe must print for them. X keycodes on the German
    # layout: 52 is the key marked Z on the US layout, 29 Y, 47 ';', 20
    # '-', 24 Q, 16 the digit 7. The Russian letters go by their names:
    # xdotool turns to the Russian group for each of them. With Russian
    # alone Wine matches none of its tables, and its scan codes for the
    # letters are not their places. xdotool holds Shift for a capital's
    # name whatever Caps Lock says: under Caps Lock the small letter's name
    # types the capital and the capital's the small one.
    case $case_name in
      layout_ru)
        layout=(-layout us,ru)
        table=(
          "Cyrillic_en Cyrillic_che Cyrillic_shorti Cyrillic_ghe|121 120 113 117"
          "Cyrillic_EN Cyrillic_TE Cyrillic_te Cyrillic_ya|89 78 110 122"
          "Cyrillic_ha Cyrillic_io Cyrillic_be|91 96 44"
          "Caps_Lock Cyrillic_en Cyrillic_EN Caps_Lock|89 121"
          "alt+Cyrillic_en alt+Cyrillic_te Cyrillic_che|120" "ctrl+Cyrillic_en|25"
        )
        ;;
      layout_de)
        layout=(de)
        table=(
          "52 shift+52 29|121 89 122" "47 20|246 223" "ISO_Level3_Shift+24|64"
          "alt+24 shift+16|47"
        )
        ;;
    esac
    start_x
    setxkbmap "${layout[@]}" || fail "setxkbmap ${layout[*]} failed"
    start_game "$KIT_PROBE_EXE"
    find_window $START_S "KIT PROBE"
    xdotool windowactivate --sync "$window"
    xdotool windowfocus --sync "$window"
    # Through the X server's test extension (no --window): Caps Lock locks
    # there, and the group xdotool turns to is the server's.
    expected=""
    for entry in "${table[@]}"; do
      read -r -a keys <<<"${entry%%|*}"
      xdotool key "${keys[@]}"
      expected+="${entry#*|} "
    done
    # The space bar says all the others have been read.
    xdotool key space
    expected+="32"
    expect_keys_read 32
    ;;
  fullscreen)
    start_x 1600x1200
    start_game "$QUORVEL_EXE"
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    read -r w0 h0 x0 y0 < <(client_geometry)
    xdotool key --window "$window" F11
    await_geometry "1600 1200 0 0" "fullscreen"
    expect_picture "$TITLE" $STEP_S
    # Alt+Enter leaves fullscreen as F11 does; F11 makes it again.
    xdotool key --window "$window" alt+Return
    await_geometry "$w0 $h0 $x0 $y0" "Alt+Enter"
    xdotool key --window "$window" F11
    await_geometry "1600 1200 0 0" "F11 again"
    xdotool key --window "$window" F11
    await_geometry "$w0 $h0 $x0 $y0" "after fullscreen the window"
    expect_picture "$TITLE" $STEP_S
    xdotool windowsize "$window" 1300 1000
    await_geometry "1300 1000" "the resized drawing area"
    expect_picture "$TITLE" $STEP_S
    ;;
  gamepad)
    # The stand-in controllers' steps (each the whole state of one slot, as
    # tests/windows/xinput_standin.cpp reads them: buttons, the left stick's
    # axes up positive, then the right stick's and the triggers) and the
    # codes each must type: the buttons once a press, however long held,
    # several at once in the kit's order; the left stick once a change of
    # direction outside its dead zone (half the travel), the larger axis
    # winning; a controller's own state when it is found types nothing;
    # unplugged, plugged into another slot and plugged in again, as before.
    full=(
      "0 none 0 0|" # plugged in before the program looks
      "0 a 0 0|32" "0 a 0 0|" "0 none 0 0|" "0 start 0 0|32" "0 none 0 0|"
      "0 b 0 0|27" "0 none 0 0|" "0 y 0 0|121" "0 none 0 0|" "0 x 0 0|110" "0 none 0 0|"
      "0 up 0 0|56" "0 none 0 0|" "0 down 0 0|50" "0 none 0 0|" "0 left 0 0|52" "0 none 0 0|"
      "0 right 0 0|54" "0 none 0 0|" "0 back+lshoulder+rshoulder+lthumb+rthumb 0 0|"
      "0 none 0 0|" "0 a+y 0 0|32 121" "0 y 0 0|" "0 none 0 0|"
      "0 none 0 30000|56" "0 none 6000 30000|" "0 none 0 20000|" "0 none 0 16383|"
      "0 none 0 16384|56" "0 none 0 0|" "0 none 0 30000|56" "0 none 32767 30000|54"
      "0 none 32767 0|" "0 none -32768 0|52" "0 none -10000 0|" "0 none 0 -16384|50"
      "0 none 0 0 32767 -32768 255 255|" "0 none 0 0|"
      "0 unplugged|" "1 none 0 0|" "1 x 0 0|110" "1 none 0 0|" "1 unplugged|"
      "0 none 0 30000|" "0 none 0 0|" "0 none 30000 0|54" "0 unplugged|"
    )
    # XInput 9.1.0 where 1.4 is not to be had.
    short=("0 none 0 0|" "0 a 0 0|32" "0 none 0 0|" "0 unplugged|")
    # Each run: the DLL the stand-in stands for, Wine's DLL overrides, the
    # probe's wait and the steps.
    runs=("xinput1_4|xinput1_4=n|keys|full" "xinput1_4|xinput1_4=n|poll|full"
      "xinput9_1_0|xinput1_4=;xinput9_1_0=n|keys|short")
    "$WINE_RUN" "$GAME_PREFIX" reg query 'HKCU\Control Panel\Desktop' >/dev/null
    start_x
    for run in "${runs[@]}"; do
      IFS='|' read -r dll overrides wait steps_name <<<"$run"
      declare -n steps=$steps_name
      cp "$XINPUT_STANDIN" "$GAME_PREFIX/drive_c/windows/system32/$dll.dll"
      expected=""
      : >pad-script.txt
      for entry in "${steps[@]}"; do
        echo "${entry%%|*}" >>pad-script.txt
        expected+=" ${entry#*|}"
      done
      expected=$(tr -s ' ' <<<"$expected 122" | sed 's/^ //')
      rm -f pad-log.txt
      WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;$overrides" \
        XINPUT_STANDIN_SCRIPT=pad-script.txt XINPUT_STANDIN_LOG=pad-log.txt \
        KIT_PROBE=$wait start_game "$KIT_PROBE_EXE"
      find_window $START_S "KIT PROBE"
      last=$((${#steps[@]} - 1))
      for ((i = 0; i < STEP_S * 10; i++)); do
        [[ -s pad-log.txt && $(tail -n1 pad-log.txt | tr -d '\r' | cut -d' ' -f2) == "$last" ]] &&
          break
        sleep 0.1
      done
      [[ -s pad-log.txt ]] || fail "$dll, $wait: the program never read the controllers"
      reached=$(tail -n1 pad-log.txt | tr -d '\r' | cut -d' ' -f2)
      [[ $reached == "$last" ]] ||
        fail "$dll, $wait: the program's reads stopped in step $reached of $last" \
          "('${steps[reached]%%|*}', then '${steps[reached + 1]%%|*}')"
      # With nothing connected and no device change the program reads no
      # controller: a second without a call.
      sleep 1
      calls=$(wc -l <pad-log.txt)
      sleep 1
      (($(wc -l <pad-log.txt) == calls)) ||
        fail "$dll, $wait: $(($(wc -l <pad-log.txt) - calls)) reads in a second with no controller"
      xdotool windowfocus --sync "$window"
      xdotool key --window "$window" z
      expect_keys_read 122
      close_and_expect_zero $CLOSE_S
    done
    ;;
  icon)
    start_x
    start_game "$QUORVEL_EXE"
    find_window $START_S
    # _NET_WM_ICON holds width, height and ARGB pixels, one image after
    # another; the 32 x 32 one is taken out.
    xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON |
      sed 's/^_NET_WM_ICON=//' | tr -d ' ' | tr ',' '\n' |
      awk '{v[n++] = $1} END {for (i = 0; i + 1 < n; i += 2 + v[i] * v[i + 1])
             if (v[i] == 32 && v[i + 1] == 32) for (j = 0; j < 1024; j++) print v[i + 2 + j]}' \
        >icon_got.txt
    [[ $(wc -l <icon_got.txt) == 1024 ]] || fail "the window has no 32 x 32 icon"
    convert "$ICON32" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' |
      awk '{v[NR % 4] = $1} NR % 4 == 0 {printf "%u\n", v[0] * 16777216 + v[1] * 65536 + v[2] * 256 + v[3]}' \
        >icon_want.txt
    [[ $(wc -l <icon_want.txt) == 1024 ]] || fail "cannot read $ICON32"
    cmp -s icon_got.txt icon_want.txt ||
      fail "the icon differs from $ICON32 in $(paste icon_got.txt icon_want.txt | awk '$1 != $2' | wc -l) pixels"
    ;;
  dpi)
    # Each: the desktop's DPI, the program's arguments, the drawing area it
    # gets and how the picture fills it ("fit": at the desktop's scale
    # itself; "whole": at a whole number).
    table=("144||960 720|fit" "120||800 600|fit" "120|--integer-scale|800 600|whole")
    start_x
    for entry in "${table[@]}"; do
      IFS='|' read -r dpi args area rule <<<"$entry"
      LOG_PIXELS=$dpi start_game "$QUORVEL_EXE" $args
      find_window $START_S
      await_geometry "$area" "at $dpi DPI $args"
      if [[ $rule == fit ]]; then
        AT_FIT=1 expect_picture "$TITLE" $STEP_S
      else
        INTEGER_SCALE=1 expect_picture "$TITLE" $STEP_S
      fi
      close_and_expect_zero $CLOSE_S
    done
    # At 125 % the fit outlasts fullscreen; a size the player gives the
    # window keeps the kit's rule (760 x 570: 1, not 1.1875), even when it
    # is the desktop's scale's size again.
    LOG_PIXELS=120 start_game "$QUORVEL_EXE"
    find_window $START_S
    AT_FIT=1 expect_picture "$TITLE" $STEP_S
    read -r w0 h0 x0 y0 < <(client_geometry)
    xdotool key --window "$window" F11
    await_geometry "1280 1024 0 0" "fullscreen at 120 DPI"
    xdotool key --window "$window" F11
    await_geometry "$w0 $h0 $x0 $y0" "after fullscreen at 120 DPI"
    AT_FIT=1 expect_picture "$TITLE" $STEP_S
    for size in "760 570" "800 600"; do
      xdotool windowsize "$window" $size
      await_geometry "$size" "the window sized to $size at 120 DPI"
      expect_picture "$TITLE" $STEP_S
    done
    ;;
  destroyed)
    # The window destroyed from outside (not closed: xdotool windowclose
    # destroys the X window) ends the program with one line and status 1,
    # at the title's getch, while the game runs its delays, and at the
    # title while another window has the focus, where no message at all
    # comes with it.
    start_x
    for at in title play unfocused; do
      start_game "$QUORVEL_EXE"
      find_window $START_S
      expect_picture "$TITLE" $STEP_S
      if [[ $at == play ]]; then
        xdotool key --window "$window" space
        expect_picture "$INSTRUCTIONS" $STEP_S 80
        xdotool key --window "$window" space
        sleep 1
      fi
      if [[ $at == unfocused ]]; then
        xlogo >xlogo.log 2>&1 &
        started+=($!)
        for ((i = 0; i < STEP_S * 10; i++)); do
          other=$(xdotool search --onlyvisible --class '^xlogo$' 2>/dev/null | head -n1 || true)
          [[ -n $other ]] && break
          sleep 0.1
        done
        [[ -n $other ]] || fail "no xlogo window"
        xdotool windowactivate --sync "$other"
        sleep 1
      fi
      xdotool windowclose "$window"
      for ((i = 0; i < CLOSE_S * 20; i++)); do
        [[ -f status.txt ]] && break
        sleep 0.05
      done
      [[ -f status.txt ]] || fail "$at: the program still runs $CLOSE_S s after its window went"
      [[ $(cat status.txt) == 1 ]] || fail "$at: status $(cat status.txt), not 1"
      tr -d '\r' <game.err >err.txt
      [[ $(wc -l <err.txt) == 1 && $(cat err.txt) == "quorvel: "?* ]] ||
        fail "$at: stderr: $(cat err.txt)"
    done
    ;;
  no_window)
    appdata_of_the_test
    unset DISPLAY WAYLAND_DISPLAY
    set +e
    QUORVEL_NO_MESSAGE_BOX=1 "$WINE_RUN" "$GAME_PREFIX" "$QUORVEL_EXE" >out.txt 2>err.txt
    status=$?
    set -e
    [[ $status == 1 ]] || fail "status $status, not 1"
    [[ $(wc -l <err.txt) == 1 ]] || fail "stderr is not one line: $(cat err.txt)"
    grep -q '^quorvel: cannot open the game window: ' err.txt || fail "stderr: $(cat err.txt)"
    ;;
  options)
    appdata_of_the_test
    unset DISPLAY WAYLAND_DISPLAY QUORVEL_NO_MESSAGE_BOX
    # Runs the program with the given arguments: its status, stdout and
    # stderr (CR LF made LF) go to status.txt, out.txt and err.txt.
    run_options() {
      set +e
      "$WINE_RUN" "$GAME_PREFIX" "$QUORVEL_EXE" "$@" >out.raw 2>err.raw
      echo $? >status.txt
      set -e
      tr -d '\r' <out.raw >out.txt
      tr -d '\r' <err.raw >err.txt
    }
    run_options --help
    [[ $(cat status.txt) == 0 ]] || fail "--help: status $(cat status.txt): $(cat err.txt)"
    [[ $(head -n1 out.txt) == "Usage: quorvel ["* ]] || fail "--help printed: $(cat out.txt)"
    for option in --integer-scale --arrow-keys --help --version; do
      grep -q "^  $option " out.txt || fail "--help has no line for $option: $(cat out.txt)"
    done
    [[ ! -s err.txt ]] || fail "--help wrote on stderr: $(cat err.txt)"
    run_options --version
    [[ $(cat status.txt) == 0 ]] || fail "--version: status $(cat status.txt)"
    [[ $(cat out.txt) == "quorvel $QUORVEL_VERSION" ]] || fail "--version printed: $(cat out.txt)"
    [[ ! -s err.txt ]] || fail "--version wrote on stderr: $(cat err.txt)"
    # Output that cannot be written is a failure: status 1 and one line.
    for option in --help --version; do
      status=0
      "$WINE_RUN" "$GAME_PREFIX" "$QUORVEL_EXE" $option >/dev/full 2>err.raw || status=$?
      tr -d '\r' <err.raw >err.txt
      [[ $status == 1 ]] || fail "$option >/dev/full: status $status, not 1"
      [[ $(wc -l <err.txt) == 1 && $(cat err.txt) == "quorvel: write error: "?* ]] ||
        fail "$option >/dev/full: stderr: $(cat err.txt)"
    done
    for args in "--fast|unknown option '--fast'" "easy|unexpected argument 'easy'"; do
      run_options "${args%%|*}"
      [[ $(cat status.txt) == 2 ]] || fail "${args%%|*}: status $(cat status.txt), not 2"
      [[ ! -s out.txt ]] || fail "${args%%|*} wrote on stdout: $(cat out.txt)"
      [[ $(wc -l <err.txt) == 2 && $(head -n1 err.txt) == "quorvel: ${args#*|}" &&
        $(tail -n1 err.txt) == "Usage: quorvel ["* ]] || fail "${args%%|*}: stderr: $(cat err.txt)"
    done
    start_x
    start_game "$QUORVEL_EXE" --integer-scale
    find_window $START_S
    xdotool windowsize "$window" 1000 750
    await_geometry "1000 750" "the resized drawing area"
    INTEGER_SCALE=1 expect_picture "$TITLE" $STEP_S
    ;;
  records)
    start_x
    for run in 1 2; do
      start_game "$QUORVEL_EXE"
      find_window $START_S
      expect_picture "$TITLE" $STEP_S
      xdotool key --window "$window" x
      expect_picture "$INSTRUCTIONS" $STEP_S 80
      play_one_game $STEP_S
      [[ $(cat status.txt 2>/dev/null) == 0 ]] || fail "run $run did not end with 0: $(cat game.err)"
      want="quorvel: your game of 0 points is number $run of your ten best (quorvel --scores lists them)"
      [[ $(tr -d '\r' <game.out) == "$want" ]] || fail "run $run said: $(cat game.out)"
      [[ ! -s game.err ]] || fail "run $run wrote on stderr: $(cat game.err)"
      # Its window gone before the next run looks for one.
      WINEPREFIX=$GAME_PREFIX wineserver -w
      cp "$APPDATA_DIR/QUORVEL/games.txt" "games-after-run-$run.txt" || fail "no games.txt"
    done
    [[ -f $APPDATA_DIR/QUORVEL/games.txt ]] || fail "no games.txt in %APPDATA%\\QUORVEL"
    QUORVEL_NO_MESSAGE_BOX=1 "$WINE_RUN" "$GAME_PREFIX" "$QUORVEL_EXE" --scores >scores.raw ||
      fail "--scores ended with status $?"
    tr -d '\r' <scores.raw >scores.txt
    [[ $(grep -c '^   [12]           0       30  .*  windows$' scores.txt) == 2 ]] ||
      fail "--scores listed: $(cat scores.txt)"
    grep -q '^The last game: 0 points, length 30, on .*, windows\.$' scores.txt ||
      fail "--scores listed no last game: $(cat scores.txt)"
    ;;
  settings)
    start_x
    start_game "$QUORVEL_EXE"
    find_window $START_S
    expect_picture "$TITLE" $STEP_S
    xdotool windowmove "$window" 200 150
    xdotool windowsize "$window" 800 600
    await_geometry "800 600" "the resized drawing area"
    read -r w h x y < <(client_geometry)
    close_and_expect_zero $CLOSE_S
    WINEPREFIX=$GAME_PREFIX wineserver -w
    # The place is the Win32 frame's, which Wine draws its own way beside
    # the window manager's; the size is the drawing area's.
    grep -q '^window [0-9]* [0-9]* 800 600$' "$APPDATA_DIR/QUORVEL/settings.txt" ||
      fail "settings.txt: $(cat "$APPDATA_DIR/QUORVEL/settings.txt" 2>&1)"
    for run in 2 3; do
      start_game "$QUORVEL_EXE"
      find_window $START_S
      await_geometry "$w $h $x $y" "where run 1 left it, in run $run"
      close_and_expect_zero $CLOSE_S
      WINEPREFIX=$GAME_PREFIX wineserver -w
    done
    start_game "$QUORVEL_EXE"
    find_window $START_S
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    sleep 1
    close_and_expect_zero $CLOSE_S
    grep -q '^maximised yes$' "$APPDATA_DIR/QUORVEL/settings.txt" ||
      fail "settings.txt: $(cat "$APPDATA_DIR/QUORVEL/settings.txt")"
    WINEPREFIX=$GAME_PREFIX wineserver -w
    start_game "$QUORVEL_EXE"
    find_window $START_S
    for ((i = 0; i < STEP_S * 10; i++)); do
      xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_VERT && break
      sleep 0.1
    done
    xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ || fail "not maximised again"
    wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
    await_geometry "$w $h $x $y" "the size beneath the maximised window"
    close_and_expect_zero $CLOSE_S
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo "PASS: $case_name"
