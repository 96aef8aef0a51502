#!/bin/sh
# Runs every test of the 64-bit build on a virtual display and a Wine prefix of its own.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$1" != "--inner" ]; then
    exec "$root/tools/virtual-display.sh" "$0" --inner "$@"
fi
shift
cd "$root/build/win64" || exit 1
exec "$root/tools/wine-session.sh" "$root/build/win64/wineprefix" ctest --output-on-failure "$@"
