#!/bin/sh
# Runs every test of the 64-bit build on a virtual display of its own.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$1" != "--inner" ]; then
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --inner "$@"
fi
shift
cd "$root/build/win64" || exit 1
# A rare hang of the shared Wine desktop would fail the whole run: one more try.
ctest --output-on-failure --repeat until-pass:2 "$@"
rc=$?
WINEPREFIX="$root/build/win64/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null
exit $rc
