#!/bin/sh
# Starts the 64-bit game under Wine. Without a display it runs on a virtual one,
# saves a screenshot of the game to build/screenshot.png and ends it.
# With --picture FILE it always runs on a virtual display and saves the game's window alone, enlarged three times with whole pixels, to FILE.
# With --picture-200 FILE it does the same at a screen scale of 200 % (192 DPI), where the game
# draws itself twice as large, and saves the window as it is on the screen.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$root/build/win64/velmor.exe"
prefix="$root/build/win64/wineprefix"
run="$root/tools/wine-run.sh"
box="$root/tools/wine-box.sh"
. "$root/tools/wine-env.sh"

if [ "$1" != "--inner" ]; then
    if [ "$1" = "--picture" ]; then
        [ -n "$2" ] || { echo "usage: run-game.sh --picture FILE" >&2; exit 2; }
        case $2 in /*) picture=$2 ;; *) picture=$PWD/$2 ;; esac
        exec "$box" --display --prefix "$prefix" "$0" --inner "$picture" 300%
    fi
    if [ "$1" = "--picture-200" ]; then
        [ -n "$2" ] || { echo "usage: run-game.sh --picture-200 FILE" >&2; exit 2; }
        case $2 in /*) picture=$2 ;; *) picture=$PWD/$2 ;; esac
        exec "$box" --display --prefix "$prefix" --dpi 192 "$0" --inner "$picture" 100%
    fi
    if [ -n "$DISPLAY" ] && [ "$1" != "--screenshot" ]; then
        exec "$box" --prefix "$prefix" "$run" "$prefix" "$exe"
    fi
    exec "$box" --display --prefix "$prefix" "$0" --inner
fi
picture=$2
scale=$3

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
    convert "$shot" -scale "$scale" -strip -define png:exclude-chunks=date,time "$picture"
    rm -f "$shot"
    if [ "$scale" = 100% ]; then
        echo "run: the game's window at 200 % (192 DPI), as on the screen, saved to $picture"
    else
        echo "run: the game's window, enlarged three times, saved to $picture"
    fi
else
    import -window root -crop 640x480+0+0 "$root/build/screenshot.png"
    echo "run: no display here, so the game ran on a virtual one; screenshot saved to build/screenshot.png"
fi
WINEPREFIX="$VELMOR_WINEPREFIX" $WINESERVER -k 2>/dev/null || true
wait $pid 2>/dev/null || true
