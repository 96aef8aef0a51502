#!/bin/sh
# Runs a command as tools/wine-session.sh does, in a copy of the prefix whose screen scale is
# DPI dots per inch (Wine's LogPixels): 120 is 125 %, 144 is 150 %, 192 is 200 %. The command
# finds the scale in VELMOR_TEST_DPI as well.
# Usage: wine-dpi.sh BASE-PREFIX DPI COMMAND [ARGS...]
set -e
. "$(dirname "$0")/wine-env.sh"
if [ "$1" = "--inner" ]; then
    dpi="$2"
    shift 2
    export WINEPREFIX="$VELMOR_WINEPREFIX" WINEDEBUG=-all
    # Wine takes the scale from both keys. Their output goes to a file, never a pipe: a
    # process that Wine starts on the way can keep a pipe open.
    $WINE reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    $WINE reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine_server_stopped "$WINEPREFIX" "wine-dpi, after setting LogPixels"
    export VELMOR_TEST_DPI="$dpi"
    exec "$@"
fi
base="$1"
dpi="$2"
shift 2
case "$dpi" in
    ''|*[!0-9]*) echo "wine-dpi: DPI must be a number, not '$dpi'" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
# The enclosing run's Wine may still show its desktop on this display for a moment; once it
# is gone, the pointer and the keys reach this run's desktop alone.
enclosing_wine_stopped wine-dpi
exec "$root/tools/wine-session.sh" "$base" sh "$root/tools/wine-dpi.sh" --inner "$dpi" "$@"
