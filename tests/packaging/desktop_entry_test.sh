#!/usr/bin/env bash
# Checks the menu entry with desktop-file-validate (warnings count as
# failures), the keys a desktop needs to list and start the game, and that
# the icon it names is an SVG that renders in the game's colours.
# Usage: desktop_entry_test.sh PACKAGING_DIR
set -euo pipefail

dir=$1
desktop=$dir/quorvel.desktop
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

report=$(desktop-file-validate --no-hints "$desktop" 2>&1) || fail "$report"
[[ -z $report ]] || fail "desktop-file-validate: $report"

value() { sed -n "s/^$1=//p" "$desktop"; }
while read -r key want; do
    [[ $(value "$key") == "$want" ]] || fail "$key is '$(value "$key")', want '$want'"
done <<'TABLE'
Type Application
Name QUORVEL
Exec quorvel
Icon quorvel
Terminal false
Categories Game;ArcadeGame;
TABLE
[[ -n $(value Comment) ]] || fail "no Comment"
grep -Eq '^(NoDisplay|Hidden)=true' "$desktop" && fail "the entry is hidden from the menu"

icon=$dir/$(value Icon).svg
[[ -f $icon ]] || fail "no icon $icon"
# Rendered by rsvg-convert, as the build renders the PNG icons: the border
# ring, the black field inside it and the serpent.
png=$(mktemp "${TMPDIR:-/tmp}/quorvel-icon.XXXXXX")
trap 'rm -f "$png"' EXIT
rsvg-convert --output="$png" "$icon" || fail "rsvg-convert cannot render $icon"
seen=$(convert "png:$png" -alpha off -depth 8 \
    -format '%w %h %[hex:p{5,5}] %[hex:p{15,15}] %[hex:p{25,50}]' info:)
[[ $seen == "100 100 00FF00 000000 FFFF00" ]] || fail "icon renders as '$seen'"
echo "PASS: $desktop"
