#!/bin/sh
# Runs a Windows program under Wine in a private, quiet prefix, creating the prefix once.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
# With no PROGRAM it only makes the prefix. When VELMOR_WINEPREFIX is set, the program
# runs there instead: a run's own copy of PREFIX, made by tools/wine-box.sh.
set -e
prefix="$1"
shift
. "$(dirname "$0")/wine-env.sh"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$prefix/.velmor-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.velmor-ready" ]; then
            rm -rf "$prefix"
            $WINE wineboot -i >/dev/null 2>&1
            $WINESERVER -w
            # A crash ends the program instead of waiting in a dialog; every program
            # shares one virtual desktop, so Wine draws captions and menus itself.
            $WINE reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
            $WINE reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
            $WINE reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
            $WINESERVER -w
            # This Wine does not find its own fonts (fonts-wine) by itself: without them the
            # caption's buttons are letters and dialogs use a Linux substitute font.
            fonts=/usr/share/wine/fonts
            if [ ! -f "$fonts/marlett.ttf" ]; then
                echo "wine-run: Wine's fonts are missing from $fonts (package fonts-wine)" >&2
                exit 1
            fi
            cp "$fonts"/* "$prefix/drive_c/windows/Fonts/"
            touch "$prefix/.velmor-ready"
        fi
    ) 9>"$prefix.lock"
fi
[ $# -eq 0 ] && exit 0
if [ -n "$VELMOR_WINEPREFIX" ]; then
    export WINEPREFIX="$VELMOR_WINEPREFIX"
fi
exec $WINE "$@"
