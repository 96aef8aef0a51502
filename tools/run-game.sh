#!/bin/sh
# Starts the 64-bit game under Wine. Without a display it runs on a virtual one,
# saves a screenshot of the game to build/screenshot.png and ends it.
# With --picture FILE it always runs on a virtual display and saves the game's window alone, enlarged three times with whole pixels, to FILE.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/win64/velmor.exe"
prefix="$root/build/win64/wineprefix"
run="$root/tools/wine-run.sh"
session="$root/tools/wine-session.sh"

if [ "$1" != "--inner" ]; then
    if [ "$1" = "--picture" ]; then
        [ -n "$2" ] || { echo "usage: run-game.sh --picture FILE" >&2; exit 2; }
        case $2 in /*) picture=$2 ;; *) picture=$PWD/$2 ;; esac
        exec xvfb-run -a -s '-screen 0 1024x768x24' "$session" "$prefix" "$0" --inner "$picture"
    fi
    if [ -n "$DISPLAY" ] && [ "$1" != "--screenshot" ]; then
        exec "$session" "$prefix" "$run" "$prefix" "$exe"
    fi
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$session" "$prefix" "$0" --inner
fi
picture=$2

"$run" "$prefix" "$exe" &
pid=$!
i=0
until window=$(xdotool search --name '^Velmor$' 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    i=$((i + 1))
    if [ $i -gt 150 ]; then
        echo "run: the Velmor window did not appear" >&2
        kill $pid 2>/dev/null || true
        exit 1
    fi
    sleep 0.2
done
sleep 1
if [ -n "$picture" ]; then
    shot=$(mktemp --suffix=.png)
    import -window "$window" "$shot"
    mkdir -p "$(dirname "$picture")"
    # Whole pixels, and no time stamps in the file.
    convert "$shot" -scale 300% -strip -define png:exclude-chunks=date,time "$picture"
    rm -f "$shot"
    echo "run: the game's window, enlarged three times, saved to $picture"
else
    import -window root -crop 640x480+0+0 "$root/build/screenshot.png"
    echo "run: no display here, so the game ran on a virtual one; screenshot saved to build/screenshot.png"
fi
WINEPREFIX="$VELMOR_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
wait $pid 2>/dev/null || true
