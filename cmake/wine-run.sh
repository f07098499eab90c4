#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in the given prefix, making the
# prefix first when it is not there yet (once, under a lock, as CTest may
# start many tests at the same time). Wine's own messages are kept quiet,
# its Mono and Gecko installers are never offered, and its menu builder is
# off, which would otherwise copy every shortcut and icon the programs make
# into the desktop menus of the user's home.
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
# Whatever Wine writes for the desktop (menus, icons, file types) goes
# beside the prefix, never into the home.
export XDG_DATA_HOME=$prefix.home/data XDG_CONFIG_HOME=$prefix.home/config
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
wine64=${QUORVEL_WINE64:-/usr/lib/wine/wine64}
if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [[ ! -f $prefix/system.reg ]]; then
    "$wine64" wineboot -i >/dev/null 2>&1
    # wineboot returns before the registry is written; wineserver -w
    # waits until everything of the prefix has ended.
    wineserver -w
  fi
  exec 9>&-
fi
exec "$wine64" "$@"
