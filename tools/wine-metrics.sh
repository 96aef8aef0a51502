#!/bin/sh
# Runs a command as tools/wine-dpi.sh does, in a copy of the prefix whose screen scale is DPI
# and whose window metrics are those of a newer Windows instead of Wine's own, so that the
# frame meets a minimum tracking size above its width, as it does on Windows 10 and 11.
# The command finds the scale in VELMOR_TEST_DPI and VELMOR_TEST_METRICS=windows set.
# Usage: wine-metrics.sh BASE-PREFIX DPI COMMAND [ARGS...]
set -e
. "$(dirname "$0")/wine-env.sh"
if [ "$1" = "--inner" ]; then
    shift
    export WINEPREFIX="$VELMOR_WINEPREFIX" WINEDEBUG=-all
    key='HKCU\Control Panel\Desktop\WindowMetrics'
    # The registry holds them as twips, negative: -15 is one pixel at 96 DPI, and the system
    # scales them to the screen's scale itself.
    metric() {
        $WINE reg add "$key" /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
    }
    # 22-pixel captions: the value Windows 10 and 11 keep under this key by default.
    metric CaptionHeight -330
    # 36-pixel caption buttons (-540): the width of the caption buttons of a newer Windows,
    # which puts the minimum tracking size (SM_CXMINTRACK) at 174, above the frame's 120.
    # Windows keeps -330 here and draws its themed buttons wider; Wine draws what the key says.
    metric CaptionWidth -540
    # 19-pixel menu bar and menu buttons: Windows 10 and 11's default for both.
    metric MenuHeight -285
    metric MenuWidth -285
    # The 4-pixel padded border that Windows Vista and later add around a frame's border:
    # Windows 10 and 11's default. Wine's own default is 0.
    metric PaddedBorderWidth -60
    wine_server_stopped "$WINEPREFIX" wine-metrics
    export VELMOR_TEST_METRICS=windows
    exec "$@"
fi
base="$1"
dpi="$2"
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
exec sh "$root/tools/wine-dpi.sh" "$base" "$dpi" sh "$root/tools/wine-metrics.sh" --inner "$@"
