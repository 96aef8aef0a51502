#!/bin/sh
# Starts the 64-bit game under Wine. Without a display it runs on a virtual one,
# saves a screenshot of the game to build/screenshot.png and ends it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/win64/velmor.exe"
prefix="$root/build/win64/wineprefix"
run="$root/tools/wine-run.sh"
session="$root/tools/wine-session.sh"

if [ "$1" != "--inner" ]; then
    if [ -n "$DISPLAY" ] && [ "$1" != "--screenshot" ]; then
        exec "$session" "$prefix" "$run" "$prefix" "$exe"
    fi
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$session" "$prefix" "$0" --inner
fi

"$run" "$prefix" "$exe" &
pid=$!
i=0
until xdotool search --name '^Velmor$' >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 150 ]; then
        echo "run: the Velmor window did not appear" >&2
        kill $pid 2>/dev/null || true
        exit 1
    fi
    sleep 0.2
done
sleep 1
import -window root -crop 640x480+0+0 "$root/build/screenshot.png"
echo "run: no display here, so the game ran on a virtual one; screenshot saved to build/screenshot.png"
WINEPREFIX="$VELMOR_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
wait $pid 2>/dev/null || true
