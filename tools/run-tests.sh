#!/bin/sh
# Runs every test of the 64-bit build, the entries side by side, as many at once as the
# machine has cores (and at least four); each entry that runs Wine makes its own display and
# its own copy of the build tree's prefix (tools/wine-box.sh), so none waits for another.
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/win64" || exit 1
# The prefix is made once, here, before the entries start to copy it.
"$root/tools/wine-box.sh" --display -- "$root/tools/wine-run.sh" "$root/build/win64/wineprefix" || exit 1
# At least four at once: most entries wait on windows rather than compute, so even a machine
# with two cores runs four of them side by side.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
exec ctest --output-on-failure -j "$jobs" "$@"
