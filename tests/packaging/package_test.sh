#!/usr/bin/env bash
# Builds the Debian package from a plain Release build of the tree (the test
# builds themselves carry sanitizers, which a player's machine lacks), checks
# its fields, dependencies and files, then unpacks it and starts the unpacked
# game in a clean environment under its own Xvfb up to the title screen.
# Usage: package_test.sh SOURCE_DIR CMAKE CPACK [GENERATOR] [CXX_COMPILER]
# QUORVEL_TEST_DISPLAYS lists the X display numbers it may take (first free).
set -euo pipefail

src=$1
cmake=$2
cpack=$3
generator=${4:-}
cxx=${5:-}
version=2.0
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

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Runs a build step with its output in the log, shown only when it fails.
step() {
    "$@" >>"$work/log" 2>&1 || {
        tail -n 60 "$work/log" >&2
        fail "command failed: $*"
    }
}

configure=(-S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_SANITIZE=OFF
           -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF)
[[ -n $generator ]] && configure+=(-G "$generator")
[[ -n $cxx ]] && configure+=(-DCMAKE_CXX_COMPILER="$cxx")
SECONDS=0
step "$cmake" "${configure[@]}"
step "$cmake" --build "$work/build" -j "$(nproc)"
echo "Release configure and build: ${SECONDS} s"
step "$cmake" --install "$work/build" --prefix "$work/prefix"
(cd "$work/build" && step "$cpack" -G DEB -B "$work/deb")
deb=$work/deb/quorvel_${version}_${arch}.deb
[[ -f $deb ]] || fail "no $(basename "$deb") in: $(ls "$work/deb")"

field() { dpkg-deb -f "$1" "$2"; }
[[ $(field "$deb" Package) == quorvel ]] || fail "Package is '$(field "$deb" Package)'"
[[ $(field "$deb" Version) == "$version" ]] || fail "Version is '$(field "$deb" Version)'"
[[ $(field "$deb" Section) == games ]] || fail "Section is '$(field "$deb" Section)'"
[[ $(field "$deb" Architecture) == "$arch" ]] || fail "Architecture is not $arch"
maintainer_form='^[^<]+ <[^@>]+@[^>]+>$'
[[ $(field "$deb" Maintainer) =~ $maintainer_form ]] ||
    fail "Maintainer is '$(field "$deb" Maintainer)'"
[[ $(field "$deb" Description | wc -l) -ge 2 ]] || fail "Description has no long text"

# The package owning a library file; Debian 12 lists a file under /lib or
# /usr/lib, so both spellings and the link's target are tried.
owner() {
    local p q
    for p in "$1" "$(readlink -f "$1")"; do
        for q in "$p" "/usr$p" "${p#/usr}"; do
            dpkg -S "$q" 2>/dev/null | head -n 1 | sed 's/[:,].*//' | grep . && return 0
        done
    done
    return 1
}

root=$work/root
dpkg-deb -x "$deb" "$root"
needed=$(readelf -d "$root/usr/bin/quorvel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "readelf found no libraries that quorvel needs"

# Depends must name the package of every library the binary loads, only the
# runtime packages a player needs (no sanitizer or -dev package), and only
# versions that Debian 12, this machine, has.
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
        libc6 | libgcc-s1 | libstdc++6 | libsdl2-2.0-0) ;;
        *) fail "unexpected dependency $name" ;;
        esac
        named[$name]=1
        if [[ -n $op ]]; then
            have=$(dpkg-query -W -f='${Version}\n' "$name" | head -n 1)
            dpkg --compare-versions "$have" "$op" "$ver" ||
                fail "$name $op $ver is not met by the installed $have"
        fi
    done
    for pkg in libc6 libstdc++6 libsdl2-2.0-0; do
        [[ -n ${named[$pkg]:-} ]] || fail "Depends lacks $pkg"
    done
    for lib in $needed; do
        path=$(ldd "$root/usr/bin/quorvel" | awk -v l="$lib" '$1 == l { print $3 }')
        [[ -n $path ]] || fail "ldd cannot find $lib"
        pkg=$(owner "$path") || fail "no package owns $path"
        [[ -n ${named[$pkg]:-} ]] || fail "$lib comes from $pkg, which Depends does not name"
    done
}
check_depends "$deb" "computed"

# The same package with the fixed list used where dpkg-shlibdeps is missing.
step "$cmake" -S "$src" -B "$work/build" -DQUORVEL_PACKAGE_SHLIBDEPS=OFF
(cd "$work/build" && step "$cpack" -G DEB -B "$work/deb-fixed")
check_depends "$work/deb-fixed/quorvel_${version}_${arch}.deb" "fixed list"

expected=(usr/bin/quorvel usr/share/applications/quorvel.desktop
          usr/share/icons/hicolor/scalable/apps/quorvel.svg usr/share/doc/quorvel/README.md
          usr/share/doc/quorvel/NOTICE)
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/packaged.txt"
(cd "$work/prefix" && find . -type f -printf 'usr/%P\n' | sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/packaged.txt" || fail "the package holds other files"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "cmake --install gave other files"
[[ -x $root/usr/bin/quorvel ]] || fail "usr/bin/quorvel is not executable"
cmp "$src/packaging/quorvel.desktop" "$root/usr/share/applications/quorvel.desktop"
cmp "$src/packaging/quorvel.svg" "$root/usr/share/icons/hicolor/scalable/apps/quorvel.svg"
cmp "$src/README.md" "$root/usr/share/doc/quorvel/README.md"
cmp "$src/NOTICE" "$root/usr/share/doc/quorvel/NOTICE"

# The menu entry must start the packaged binary and find the packaged icon.
entry() { sed -n "s/^$1=//p" "$root/usr/share/applications/quorvel.desktop"; }
[[ -x $root/usr/bin/$(entry Exec) ]] || fail "Exec=$(entry Exec) is not in usr/bin"
compgen -G "$root/usr/share/icons/hicolor/*/apps/$(entry Icon).*" >/dev/null ||
    fail "Icon=$(entry Icon) has no file under hicolor"

display=""
for d in ${QUORVEL_TEST_DISPLAYS:-91 92 93 94 95}; do
    : >"$work/displayfd"
    Xvfb ":$d" -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset \
        3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/displayfd ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -s $work/displayfd ]]; then
        display=:$d
        break
    fi
    stop "$xvfb_pid"
    xvfb_pid=""
done
[[ -n $display ]] || fail "no free X display among ${QUORVEL_TEST_DISPLAYS:-91 92 93 94 95}"

# Nothing from the build environment: the packaged binary on its own.
env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$display" "$root/usr/bin/quorvel" \
    >"$work/game.log" 2>&1 &
game_pid=$!
export DISPLAY=$display
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^QUORVEL$' | head -n 1) || true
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
for _ in $(seq 100); do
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
echo "PASS: $(basename "$deb") installs and starts to the title screen on $display"
