#!/usr/bin/env bash
# Install and uninstall under a prefix as the README tells: a Release build,
# `cmake --install build --prefix P`, then P/share/quorvel/uninstall. The
# prefix must be left exactly as it was: no file of the game, no directory
# the install created, and everything that was there before still there.
# It holds with cpack run after the install and before it, over a prefix
# with shared directories of its own, a prefix the install creates, a
# second install over the first, a prefix whose name needs quoting, and
# the player's own ~/.local, whose data the uninstall leaves alone.
# Usage: install_test.sh SOURCE_DIR VERSION CMAKE CPACK [GENERATOR] [CXX_COMPILER]
set -euo pipefail

src=$1
cmake=$3
cpack=$4
generator=${5:-}
cxx=${6:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/steps.sh"

# The README names both commands of the recipe.
grep -q 'cmake --install build --prefix' "$src/README.md" ||
    fail "README.md does not give 'cmake --install build --prefix'"
grep -q 'share/quorvel/uninstall' "$src/README.md" ||
    fail "README.md does not give share/quorvel/uninstall"

build=$work/build
configure=(-S "$src" --preset play -B "$build")
[[ -n $generator ]] && configure+=(-G "$generator")
[[ -n $cxx ]] && configure+=(-DCMAKE_CXX_COMPILER="$cxx")
step "$cmake" "${configure[@]}"
step "$cmake" --build "$build" -j "$(nproc)"

# Every file and directory under a prefix, with its type.
tree() { (cd "$1" && find . -printf '%y %P\n' | sort); }

installed=(bin/quorvel
           share/applications/quorvel.desktop
           share/icons/hicolor/scalable/apps/quorvel.svg
           share/icons/hicolor/48x48/apps/quorvel.png
           share/icons/hicolor/64x64/apps/quorvel.png
           share/icons/hicolor/128x128/apps/quorvel.png
           share/icons/hicolor/256x256/apps/quorvel.png
           share/metainfo/org.quorvel.quorvel.metainfo.xml
           share/man/man6/quorvel.6.gz
           share/doc/quorvel/README.md
           share/doc/quorvel/changelog.gz
           share/doc/quorvel/LICENSE
           share/doc/quorvel/NOTICE
           share/quorvel/uninstall)

install_into() {
    step "$cmake" --install "$build" --prefix "$1"
    local f
    for f in "${installed[@]}"; do
        [[ -f $1/$f ]] || fail "cmake --install put no $f under $1"
    done
    [[ -x $1/bin/quorvel && -x $1/share/quorvel/uninstall ]] || fail "not executable under $1"
    cmp "$src/LICENSE" "$1/share/doc/quorvel/LICENSE"
    cmp "$src/NOTICE" "$1/share/doc/quorvel/NOTICE"
}

uninstall() {
    local out
    out=$("$1/share/quorvel/uninstall" 2>&1) || fail "the uninstall script failed: $out"
    [[ -z $out ]] || fail "the uninstall script printed: $out"
}

# A prefix that already has shared directories and files of others.
shared=$work/shared
mkdir -p "$shared/bin" "$shared/share/applications" "$shared/share/icons/hicolor/48x48/apps"
touch "$shared/bin/other-game" "$shared/share/applications/other.desktop"
before=$(tree "$shared")
install_into "$shared"
diff <(tree "$shared" | grep -E '^f ' | grep -vE ' (bin/other-game|share/applications/other\.desktop)$' |
       sed 's/^f //') <(printf '%s\n' "${installed[@]}" | sort) ||
    fail "cmake --install put other files under the prefix"
# cpack after the install: it must not change what the uninstall removes.
(cd "$build" && step "$cpack" -G DEB -B "$work/deb")
uninstall "$shared"
diff <(echo "$before") <(tree "$shared") || fail "the uninstall left the prefix changed (shown above)"

# cpack already ran; a prefix the install creates, installed twice.
fresh=$work/fresh
install_into "$fresh"
install_into "$fresh"
uninstall "$fresh"
[[ ! -e $fresh ]] || fail "the uninstall left: $(find "$fresh")"

# A prefix whose name needs quoting in the shell.
odd="$work/it's a \$prefix"
mkdir "$odd"
install_into "$odd"
uninstall "$odd"
[[ -z $(ls -A "$odd") ]] || fail "the uninstall left: $(find "$odd")"

# The player's own prefix, ~/.local: there the uninstall script lies in the
# folder of the player's games ($XDG_DATA_HOME/quorvel, ~/.local/share/quorvel
# by default), and the uninstall must leave the games and the settings as
# they are, the folder with them.
player=$work/player
mkdir -p "$player"
own=$player/.local
install_into "$own"
mkdir -p "$player/.config/quorvel"
printf 'quorvel games 1\nbest 1520 64 2027-01-03T04:05:06Z linux -\nlast 1520 64 2027-01-03T04:05:06Z linux -\n' \
    >"$own/share/quorvel/games.txt"
printf 'quorvel settings 1\narrow-keys yes\n' >"$player/.config/quorvel/settings.txt"
listed=$(env -i HOME="$player" "$own/bin/quorvel" --scores) || fail "quorvel --scores failed: $listed"
grep -q '^   1        1520       64  2027-01-03  ' <<<"$listed" ||
    fail "the installed game does not list the player's games: $listed"
data() { (cd "$player" && find .config .local/share/quorvel -type f ! -name uninstall -exec sha256sum {} + | sort); }
kept=$(data)
uninstall "$own"
[[ $(data) == "$kept" ]] || fail "the uninstall changed the player's data: $(data)"
[[ ! -e $own/bin/quorvel && ! -e $own/share/quorvel/uninstall ]] ||
    fail "the uninstall left the game in the player's prefix"

echo "PASS: install and uninstall under a prefix leave it as it was, and the player's data"
