#!/bin/sh
# Runs a command as tools/wine-dpi.sh does, in a copy of the prefix whose screen scale is DPI
# and whose window metrics are a profile's instead of Wine's own:
#   windows      a newer Windows' (the default), so that the frame meets a minimum tracking
#                size above its width, as it does on Windows 10 and 11;
#   larger-text  those with Windows' text made larger, so that the design's frame leaves its
#                view too little room for the board.
# The command finds the scale in VELMOR_TEST_DPI and the profile in VELMOR_TEST_METRICS.
# Usage: wine-metrics.sh BASE-PREFIX DPI [windows|larger-text] COMMAND [ARGS...]
set -e
. "$(dirname "$0")/wine-env.sh"
if [ "$1" = "--inner" ]; then
    profile="$2"
    shift 2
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
    if [ "$profile" = larger-text ]; then
        # Windows' Text size setting (Settings > Accessibility > Text size; "Make text bigger"
        # in Windows 10) at 150 % enlarges the system's fonts by half, and the caption and the
        # menu bar grow with their text. Each value is Windows 10 and 11's default above, or
        # its 9-point font, made half as large again.
        # Fonts: a LOGFONTW, in pixels at 96 DPI, negative for the character height: -18 is
        # 13.5 points, one and a half times the -12 (9 points) that Windows keeps under this key.
        # Normal weight, the default character set, ClearType quality; Tahoma, the face Wine
        # ships for the system's fonts, in place of Windows' Segoe UI.
        face=5400610068006f006d006100
        logfont=eeffffff000000000000000000000000900100000000000100000500$face
        while [ ${#logfont} -lt 184 ]; do logfont=${logfont}00; done
        for font in CaptionFont SmCaptionFont MenuFont StatusFont MessageFont IconFont; do
            $WINE reg add "$key" /v "$font" /t REG_BINARY /d "$logfont" /f >/dev/null 2>&1
        done
        # 33-pixel captions, 1.5 times the 22 above, to hold the larger caption font.
        metric CaptionHeight -495
        metric SmCaptionHeight -495
        # 29-pixel menu bar and menu buttons, 1.5 times the 19 above (rounded up), for the
        # larger menu font.
        metric MenuHeight -435
        metric MenuWidth -435
        # Text size leaves the caption buttons' width and the borders as they are.
    fi
    wine_server_stopped "$WINEPREFIX" wine-metrics
    export VELMOR_TEST_METRICS="$profile"
    exec "$@"
fi
base="$1"
dpi="$2"
shift 2
profile=windows
case "$1" in
    windows|larger-text) profile="$1"; shift ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
exec sh "$root/tools/wine-dpi.sh" "$base" "$dpi" sh "$root/tools/wine-metrics.sh" --inner "$profile" "$@"
