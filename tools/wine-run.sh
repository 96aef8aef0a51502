#!/bin/sh
# Makes a Wine prefix, once, and runs one Windows program in it: the prefix half of the pair.
# tools/wine-box.sh gives a run its own display, its own copy of the prefix and its settings.
set -e
usage() {
    cat >&2 <<'USAGE'
usage: wine-run.sh PREFIX [PROGRAM [ARGS...]]
  Makes PREFIX, a private, quiet Wine prefix for 64- and 32-bit programs, if it is not made
  yet, then runs PROGRAM under Wine; with no PROGRAM it only makes PREFIX.
  When VELMOR_WINEPREFIX is set, PROGRAM runs in that prefix instead of PREFIX: the run's own
  copy of PREFIX, made by tools/wine-box.sh --prefix PREFIX.
  Wine's messages are off; VELMOR_WINEDEBUG, or else WINEDEBUG, chooses the channels that
  PROGRAM's run prints on standard error instead (VELMOR_WINEDEBUG=err+all,warn+seh, say).
  The prefix is always made quietly.
USAGE
    exit 2
}
[ $# -ge 1 ] && [ -n "$1" ] || usage
prefix="$1"
shift
. "$(dirname "$0")/wine-env.sh"
# What the caller asked for, kept for the program: making the prefix prints nothing.
debug=${VELMOR_WINEDEBUG:-${WINEDEBUG:--all}}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A prefix made while Wine's 32-bit half could not run has no 32-bit system (syswow64), and a
# 32-bit program never starts in it: once the half runs, such a prefix is made again.
made_with=64
[ -n "$(wine32_unusable)" ] || made_with=64+32
ready() { [ -f "$prefix/.velmor-ready" ] && [ "$(cat "$prefix/.velmor-ready")" = "$made_with" ]; }

if ! ready; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if ! ready; then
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
            echo "$made_with" >"$prefix/.velmor-ready"
        fi
    ) 9>"$prefix.lock"
fi
[ $# -eq 0 ] && exit 0
if [ -n "$VELMOR_WINEPREFIX" ]; then
    export WINEPREFIX="$VELMOR_WINEPREFIX"
fi
export WINEDEBUG="$debug"
exec $WINE "$@"
