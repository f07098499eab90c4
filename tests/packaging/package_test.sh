#!/usr/bin/env bash
# Builds the Debian package from a plain Release build of the tree (the test
# builds themselves carry sanitizers, which a player's machine lacks) and
# holds it to Debian's own checks: lintian --pedantic, appstreamcli,
# desktop-file-validate, man --warnings and hardening-check. Then checks its
# fields, dependencies and files, unpacks it (nothing is installed on this
# machine) and starts the unpacked game from its menu entry's command, in a
# clean environment under its own Xvfb (on a display number the server
# picks), up to the title screen.
# Usage: package_test.sh SOURCE_DIR VERSION CMAKE CPACK [GENERATOR] [CXX_COMPILER]
set -euo pipefail

src=$1
version=$2
cmake=$3
cpack=$4
generator=${5:-}
cxx=${6:-}
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package.XXXXXX")
game_pid=""
xvfb_pid=""
stop() {
    if [[ -n $1 ]]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$game_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/steps.sh"

configure=(-S "$src" --preset play -B "$work/build")
[[ -n $generator ]] && configure+=(-G "$generator")
[[ -n $cxx ]] && configure+=(-DCMAKE_CXX_COMPILER="$cxx")
SECONDS=0
step "$cmake" "${configure[@]}"
step "$cmake" --build "$work/build" -j "$(nproc)"
echo "Release configure and build: ${SECONDS} s"
(cd "$work/build" && step "$cpack" -G DEB -B "$work/deb")
deb=$work/deb/quorvel_${version}_${arch}.deb
[[ -f $deb ]] || fail "no $(basename "$deb") in: $(ls "$work/deb")"

# Debian's own checks. lintian: no error and no warning; any info or
# pedantic tag kept must be explained in docs/packaging.md.
lintian --pedantic --display-info --display-experimental "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
    true
grep -q '^[EW]: ' "$work/lintian.txt" && fail "lintian:"$'\n'"$(cat "$work/lintian.txt")"
grep -qv 'running with root privileges is not recommended' "$work/lintian.err" &&
    fail "lintian failed: $(cat "$work/lintian.err")"
while read -r tag; do
    grep -q -- "$tag" "$src/docs/packaging.md" ||
        fail "lintian reports $tag, which docs/packaging.md does not explain"
done < <(sed -n 's/^[IPX]: [^ ]* \([a-z0-9-]*\).*/\1/p' "$work/lintian.txt" | sort -u)
[[ -s $work/lintian.txt ]] && cat "$work/lintian.txt"

field() { dpkg-deb -f "$1" "$2"; }
[[ $(field "$deb" Package) == quorvel ]] || fail "Package is '$(field "$deb" Package)'"
[[ $(field "$deb" Version) == "$version" ]] || fail "Version is '$(field "$deb" Version)'"
[[ $(field "$deb" Section) == games ]] || fail "Section is '$(field "$deb" Section)'"
[[ $(field "$deb" Architecture) == "$arch" ]] || fail "Architecture is not $arch"
maintainer_form='^[^<]+ <[^@>]+@[^>]+>$'
[[ $(field "$deb" Maintainer) =~ $maintainer_form ]] ||
    fail "Maintainer is '$(field "$deb" Maintainer)'"
[[ $(field "$deb" Description | wc -l) -ge 2 ]] || fail "Description has no long text"
# Nothing runs at install or removal: no maintainer scripts, so neither
# removing nor purging the package touches the players' data in their homes.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep . | sort | tr '\n' ' ')
[[ $control == "control md5sums " ]] || fail "control archive holds: $control"

root=$work/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/quorvel

expected=(usr/games/quorvel
          usr/share/applications/quorvel.desktop
          usr/share/icons/hicolor/scalable/apps/quorvel.svg
          usr/share/icons/hicolor/48x48/apps/quorvel.png
          usr/share/icons/hicolor/64x64/apps/quorvel.png
          usr/share/icons/hicolor/128x128/apps/quorvel.png
          usr/share/icons/hicolor/256x256/apps/quorvel.png
          usr/share/metainfo/org.quorvel.quorvel.metainfo.xml
          usr/share/man/man6/quorvel.6.gz
          usr/share/doc/quorvel/README.md
          usr/share/doc/quorvel/changelog.gz
          usr/share/doc/quorvel/copyright)
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/packaged.txt"
# Only files under /usr: nothing for the players' homes (nor /etc/skel).
diff -u "$work/expected.txt" "$work/packaged.txt" || fail "the package holds other files"
[[ -x $game ]] || fail "usr/games/quorvel is not executable"
cmp "$src/packaging/quorvel.desktop" "$root/usr/share/applications/quorvel.desktop"
cmp "$src/packaging/quorvel.svg" "$root/usr/share/icons/hicolor/scalable/apps/quorvel.svg"
cmp "$src/README.md" "$root/usr/share/doc/quorvel/README.md"

report=$(desktop-file-validate "$root/usr/share/applications/quorvel.desktop" 2>&1) ||
    fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"

metainfo=$root/usr/share/metainfo/org.quorvel.quorvel.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli validate:"$'\n'"$(cat "$work/appstream.txt")"
grep -q "<id>org.quorvel.quorvel</id>" "$metainfo" || fail "metainfo: wrong id"
grep -q '<launchable type="desktop-id">quorvel.desktop</launchable>' "$metainfo" ||
    fail "metainfo: no launchable quorvel.desktop"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"/>" "$metainfo" ||
    fail "metainfo: no release $version with its date"

man=$root/usr/share/man/man6/quorvel.6.gz
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" >"$work/man.txt" 2>"$work/man.err" ||
    fail "man -l failed: $(cat "$work/man.err")"
[[ ! -s $work/man.err ]] || fail "man --warnings:"$'\n'"$(cat "$work/man.err")"
[[ $(zcat "$man" | grep '^\.TH') == ".TH QUORVEL 6 \""*"\" \"QUORVEL $version\" \"Games\"" ]] ||
    fail "man page title line: $(zcat "$man" | grep '^\.TH')"
for section in NAME SYNOPSIS DESCRIPTION "HOW TO PLAY" KEYS "EXIT STATUS"; do
    grep -q "^$section\$" "$work/man.txt" || fail "the man page has no $section section"
done
grep -q NumLock "$work/man.txt" || fail "the man page does not say that the keypad needs NumLock"

# hardening-check (devscripts): PIE, stack protector, fortified functions,
# read-only relocations and immediate binding. Control-flow protection is
# not among Debian 12's default hardening flags.
harden() {
    hardening-check --nocfprotection "$1" >"$work/hardening.txt" 2>&1 ||
        fail "hardening-check:"$'\n'"$(cat "$work/hardening.txt")"
    local feature
    for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
                   "Read-only relocations" "Immediate binding"; do
        grep -q "^ $feature: yes" "$work/hardening.txt" ||
            fail "hardening-check on $2:"$'\n'"$(cat "$work/hardening.txt")"
    done
}
harden "$game" "the package"

# The copyright file: machine-readable, with the game's licence from
# LICENSE and the font data's from NOTICE, line for line.
copyright=$root/usr/share/doc/quorvel/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
sed 's/^ //' "$copyright" >"$work/copyright.txt"
sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" >"$work/licences.txt"
sed -n '/^The full licence of the font data:$/,$p' "$src/NOTICE" | tail -n +2 >>"$work/licences.txt"
[[ $(wc -l <"$work/licences.txt") -gt 30 ]] || fail "cannot read the licences from LICENSE and NOTICE"
while IFS= read -r line; do
    [[ -z $line ]] && continue
    grep -qxF -- "$line" "$work/copyright.txt" || fail "copyright lacks the line '$line'"
done <"$work/licences.txt"
grep -q '^Copyright: 2026 The QUORVEL authors$' "$copyright" || fail "copyright: no notice of ours"

# The changelog's top entry is this version.
top=$(zcat "$root/usr/share/doc/quorvel/changelog.gz" | head -n 1)
[[ $top == "quorvel ($version) "* ]] ||
    fail "changelog's top entry is '$top', not version $version: add an entry to packaging/changelog"

# The PNG icons at their sizes, in the icon's colours.
for size in 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png
    seen=$(convert "png:$png" -alpha off -depth 8 -format '%w %h %[hex:p{1,1}]' info:)
    [[ $seen == "$size $size 00FF00" ]] || fail "the $size px icon is '$seen'"
done

# The package's dependencies: the package of every library the binary
# loads, only the runtime packages a player needs (no sanitizer or -dev
# package), and only versions that Debian 12, this machine, has.
owner() {
    local p q
    for p in "$1" "$(readlink -f "$1")"; do
        for q in "$p" "/usr$p" "${p#/usr}"; do
            dpkg -S "$q" 2>/dev/null | head -n 1 | sed 's/[:,].*//' | grep . && return 0
        done
    done
    return 1
}
needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "readelf found no libraries that quorvel needs"
check_depends() {
    local deb=$1 depends item name op ver have lib path pkg
    depends=$(field "$deb" Depends)
    echo "Depends ($2): $depends"
    local -A named=()
    local dependency_form='^ *([a-z0-9.+-]+) *(\(([<>=]+) *([^)]+)\))? *$'
    IFS=',' read -ra items <<<"$depends"
    for item in "${items[@]}"; do
        [[ $item =~ $dependency_form ]] ||
            fail "cannot read the dependency '$item'"
        name=${BASH_REMATCH[1]}
        op=${BASH_REMATCH[3]}
        ver=${BASH_REMATCH[4]}
        case $name in
        # The game loads no C++ runtime: libstdc++6 and libgcc-s1 are faults.
        libc6 | libsdl2-2.0-0 | libx11-6) ;;
        *) fail "unexpected dependency $name" ;;
        esac
        named[$name]=1
        if [[ -n $op ]]; then
            have=$(dpkg-query -W -f='${Version}\n' "$name" | head -n 1)
            dpkg --compare-versions "$have" "$op" "$ver" ||
                fail "$name $op $ver is not met by the installed $have"
        fi
    done
    for pkg in libc6 libsdl2-2.0-0 libx11-6; do
        [[ -n ${named[$pkg]:-} ]] || fail "Depends lacks $pkg"
    done
    for lib in $needed; do
        path=$(ldd "$game" | awk -v l="$lib" '$1 == l { print $3 }')
        [[ -n $path ]] || fail "ldd cannot find $lib"
        pkg=$(owner "$path") || fail "no package owns $path"
        [[ -n ${named[$pkg]:-} ]] || fail "$lib comes from $pkg, which Depends does not name"
    done
}
check_depends "$deb" "computed"

# The same package as a machine without dpkg-dev builds it: dependencies
# from the fixed list, hardening flags from CMake's own list.
step "$cmake" -S "$src" -B "$work/build" -DQUORVEL_PACKAGE_SHLIBDEPS=OFF -DQUORVEL_DPKG_BUILDFLAGS=
grep -q 'Hardening (built-in list)' "$work/log" || fail "the build did not take the built-in flags"
step "$cmake" --build "$work/build" -j "$(nproc)"
(cd "$work/build" && step "$cpack" -G DEB -B "$work/deb-fixed")
check_depends "$work/deb-fixed/quorvel_${version}_${arch}.deb" "fixed list"
dpkg-deb -x "$work/deb-fixed/quorvel_${version}_${arch}.deb" "$work/root-fixed"
harden "$work/root-fixed/usr/games/quorvel" "the package built without dpkg-dev"

# The menu entry's command, looked up on a Debian user's PATH, is the
# packaged game.
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs 2>/dev/null)
user_path=${user_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/quorvel.desktop")
rooted_path=""
IFS=':' read -ra dirs <<<"$user_path"
for d in "${dirs[@]}"; do rooted_path+="${rooted_path:+:}$root$d"; done
started=$(PATH=$rooted_path command -v "${exec_line%% *}") ||
    fail "Exec=$exec_line is not found on a Debian user's PATH ($user_path)"
[[ $started == "$game" ]] || fail "Exec=$exec_line finds $started, not usr/games/quorvel"
compgen -G "$root/usr/share/icons/hicolor/*/apps/$(sed -n 's/^Icon=//p' \
    "$root/usr/share/applications/quorvel.desktop").*" >/dev/null || fail "Icon has no file under hicolor"

# The server takes a free display number and writes it; it and the game end
# with this script (setpriv --pdeathsig) even when the script is killed.
display=""
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset \
    3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
    if [[ $(wc -l <"$work/displayfd") -ge 1 ]]; then
        display=:$(head -n 1 "$work/displayfd")
        break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -n $display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# Nothing from the build environment: the packaged binary on its own (and
# the test run's marker, by which scripts/run-marked.sh would find it).
setpriv --pdeathsig KILL env -i PATH="$rooted_path" HOME="$work" DISPLAY="$display" \
    ${QUORVEL_TEST_RUN:+QUORVEL_TEST_RUN="$QUORVEL_TEST_RUN"} "$started" >"$work/game.log" 2>&1 &
game_pid=$!
export DISPLAY=$display
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^QUORVEL$' | head -n 1) || true
[[ -n $wid ]] || fail "no window QUORVEL appeared; game output: $(cat "$work/game.log")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ $WIDTH == 640 && $HEIGHT == 480 ]] || fail "the window is ${WIDTH}x$HEIGHT"

# Title screen: the blue box with its grey shadow on the right and below only,
# and the white greeting on its black strip.
format=""
wanted=""
while read -r x y colour _; do
    format+="%[hex:p{$x,$y}] "
    wanted+="$colour "
done <<'PROBES'
300 200 0000FF   box, between the greeting and the author
105 105 0000FF   box, top left
535 335 0000FF   box, bottom right
545 200 D3D3D3   shadow, right
300 345 D3D3D3   shadow, below
105 345 000000   no shadow left of the box
545 105 000000   no shadow above the box
20  20  000000   window
PROBES
format=${format% }
wanted=${wanted% }
seen=""
for _ in $(seq 300); do
    xwd -silent -id "$wid" >"$work/shot.xwd"
    seen=$(convert "xwd:$work/shot.xwd" -alpha off -depth 8 -format "$format" info:)
    [[ $seen == "$wanted" ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
    sleep 0.2
done
greeting=$(convert "xwd:$work/shot.xwd" -alpha off -depth 8 -crop 130x20+170+150 +repage \
    -unique-colors -format '%c' histogram:info: | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
if [[ $seen != "$wanted" || $greeting != "#000000 #FFFFFF " ]]; then
    if [[ -n ${QUORVEL_SNAPSHOT_DIR:-} ]]; then
        mkdir -p "$QUORVEL_SNAPSHOT_DIR"
        convert "xwd:$work/shot.xwd" "$QUORVEL_SNAPSHOT_DIR/package_title.png" &&
            echo "screen saved to $QUORVEL_SNAPSHOT_DIR/package_title.png" >&2
    fi
    fail "title screen: probes show '$seen', want '$wanted';" \
         "greeting colours '$greeting'"
fi
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on the title screen"
echo "PASS: $(basename "$deb") passes lintian, appstreamcli, desktop-file-validate, man and" \
     "hardening-check, and starts to the title screen on $display"
