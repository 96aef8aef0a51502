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
# winemenubuilder would turn every shortcut an installer makes into a menu entry of the
# machine's own desktop (and cost a process each time); the game's shortcuts are checked
# as Windows keeps them, in the prefix.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A prefix made while Wine's 32-bit half could not run has no 32-bit system (syswow64), and a
# 32-bit program never starts in it: once the half runs, such a prefix is made again.
made_with=64
[ -n "$(wine32_unusable)" ] || made_with=64+32
ready() { [ -f "$prefix/.velmor-ready" ] && [ "$(cat "$prefix/.velmor-ready")" = "$made_with" ]; }

# Making one takes Wine 15 s, and 150 s where its 32-bit half runs under an emulator, so a made
# prefix is kept for the machine, outside the clone, and the build tree's is a copy of it. It
# is keyed by Wine's version, by this script, which makes it, and by its halves, and checked
# before each use: a key that differs, or a file missing, makes it again.
cache=${VELMOR_PREFIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmor}
key="$made_with $($WINE --version) $(sha256sum <"$0" | cut -c1-16)"
kept="$cache/prefix-$(printf '%s' "$key" | sha256sum | cut -c1-16)"
kept_ready() {
    [ -f "$kept/.velmor-key" ] && [ "$(cat "$kept/.velmor-key")" = "$key" ] && [ -f "$kept/system.reg" ] &&
        [ -f "$kept/drive_c/windows/system32/kernel32.dll" ] && [ -f "$kept/drive_c/windows/Fonts/marlett.ttf" ] &&
        { [ "$made_with" = 64 ] || [ -f "$kept/drive_c/windows/syswow64/kernel32.dll" ]; }
}

# Makes the prefix $1 from nothing.
make_prefix() {
    rm -rf "$1"
    WINEPREFIX="$1" $WINE wineboot -i >/dev/null 2>&1
    WINEPREFIX="$1" $WINESERVER -w
    # A crash ends the program instead of waiting in a dialog; every program
    # shares one virtual desktop, so Wine draws captions and menus itself.
    WINEPREFIX="$1" $WINE reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    WINEPREFIX="$1" $WINE reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    WINEPREFIX="$1" $WINE reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
    WINEPREFIX="$1" $WINESERVER -w
    # This Wine does not find its own fonts (fonts-wine) by itself: without them the
    # caption's buttons are letters and dialogs use a Linux substitute font.
    fonts=/usr/share/wine/fonts
    if [ ! -f "$fonts/marlett.ttf" ]; then
        echo "wine-run: Wine's fonts are missing from $fonts (package fonts-wine)" >&2
        exit 1
    fi
    cp "$fonts"/* "$1/drive_c/windows/Fonts/"
}

if ! ready; then
    mkdir -p "$(dirname "$prefix")" "$cache"
    (
        flock 9
        if ! ready; then
            rm -rf "$prefix"
            (
                flock 8
                if ! kept_ready; then
                    echo "wine-run: making the Wine prefix $kept, kept for later runs on this machine" >&2
                    make_prefix "$kept" && echo "$key" >"$kept/.velmor-key"
                fi
            ) 8>"$kept.lock"
            kept_ready || { echo "wine-run: could not make the Wine prefix $kept" >&2; exit 1; }
            copy_prefix "$kept" "$prefix" || { echo "wine-run: could not copy $kept to $prefix" >&2; exit 1; }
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
