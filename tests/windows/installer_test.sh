#!/usr/bin/env bash
# The NSIS installer run silently (/S) in a fresh Wine prefix: the game,
# its papers, the uninstaller, the Start-menu shortcut and the entry among
# the system's programs are there; the installed game starts and shows its
# title, and closes with status 0; the silent uninstaller takes everything
# away again, but leaves the player's data in %APPDATA%\QUORVEL (a game
# played with the installed program) as it was. What it cannot take away
# is its own copy, which NSIS runs from a folder ~nsuN.tmp in the user's
# temporary folder, as on Windows.
#   INSTALLER  the installer; TITLE the reference's title canvas.
source "$(dirname "$0")/session.sh"

prefix=$GAME_PREFIX
dir="$prefix/drive_c/Program Files/QUORVEL"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/QUORVEL.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUORVEL'

rm -rf "$prefix"
"$WINE_RUN" "$prefix" cmd /c exit 0
WINEPREFIX=$prefix wineserver -w
(cd "$prefix" && find drive_c | sort) >before.txt

APPDATA_WINDOWS='%USERPROFILE%\AppData\Roaming'
"$WINE_RUN" "$prefix" "$INSTALLER" /S || fail "the installer ended with status $?"
WINEPREFIX=$prefix wineserver -w
for f in quorvel.exe Uninstall.exe README.md LICENSE NOTICE; do
  [[ -f "$dir/$f" ]] || fail "not installed: $f"
done
[[ -f "$shortcut" ]] || fail "no Start-menu shortcut"
"$WINE_RUN" "$prefix" reg query "$key" /v DisplayName >reg.txt || fail "no uninstall entry"
grep -q 'DisplayName.*QUORVEL' reg.txt || fail "uninstall entry: $(cat reg.txt)"
cmp -s "$dir/quorvel.exe" "$INSTALLED_EXE" || fail "the installed quorvel.exe is not the packaged one"

start_x
start_game 'C:\Program Files\QUORVEL\quorvel.exe'
find_window 60
expect_picture "$TITLE" 10
close_and_expect_zero 5
WINEPREFIX=$prefix wineserver -w

# A game with the installed program, its data where Windows keeps a
# user's: the fresh prefix's own %APPDATA%.
user=$(cd "$prefix/drive_c/users" && ls | grep -v '^Public$' | head -n1)
APPDATA_DIR="$prefix/drive_c/users/$user/AppData/Roaming"
start_game 'C:\Program Files\QUORVEL\quorvel.exe'
find_window 60
expect_picture "$TITLE" 10
xdotool key --window "$window" x
play_one_game 10
[[ $(cat status.txt 2>/dev/null) == 0 ]] || fail "the installed game's game did not end with 0"
WINEPREFIX=$prefix wineserver -w
games="$APPDATA_DIR/QUORVEL/games.txt"
grep -q '^last 0 30 ' "$games" || fail "the game is not kept in %APPDATA%: $(cat "$games" 2>&1)"
kept=$(sha256sum "$games")

"$WINE_RUN" "$prefix" 'C:\Program Files\QUORVEL\Uninstall.exe' /S ||
  fail "the uninstaller ended with status $?"
# The uninstaller hands over to its copy and returns; wait for the copy.
WINEPREFIX=$prefix wineserver -w
[[ ! -e "$dir" ]] || fail "left behind: $(find "$dir")"
[[ $(sha256sum "$games" 2>&1) == "$kept" ]] || fail "the uninstall took or changed the player's games"
[[ ! -e "$shortcut" ]] || fail "the shortcut is left behind"
if "$WINE_RUN" "$prefix" reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is left"; fi
(cd "$prefix" && find drive_c | sort | grep -v '^drive_c/users/[^/]*/Temp/~nsu[0-9]*\.tmp' |
  grep -v '^drive_c/users/[^/]*/AppData/Roaming/QUORVEL') >after.txt
diff before.txt after.txt >left.txt || fail "the uninstall left the prefix changed: $(cat left.txt)"
echo "PASS: installer"
