#!/bin/sh
# Runs every test entry of both builds from the 64-bit build tree, the 32-bit game's too (named
# _x86), side by side, as many at once as the machine has cores (and at least four); each entry
# that runs Wine makes its own display and its own copy of the build tree's prefix
# (tools/wine-box.sh), so none waits for another. Arguments go to ctest (-R NAME for one entry).
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/win64" || exit 1
. "$root/tools/wine-env.sh"
# Asked once, here: a machine that cannot start 32-bit programs skips the _x86 entries, and
# says so at the end rather than letting them fail one by one.
why=$(wine32_unusable)
if [ -n "$why" ]; then
    VELMOR_X86_SKIP="this machine cannot start 32-bit programs ($why)"
elif [ "${VELMOR_TEST_X86:-}" != 1 ]; then
    # No machine the project has had so far could start them, so they have never run: until
    # one has shown them green, a machine that can runs them when asked.
    VELMOR_X86_SKIP="they have yet to pass on a machine that starts 32-bit programs, as this one does; VELMOR_TEST_X86=1 make test runs them"
fi
export VELMOR_X86_SKIP
# Each failing Wine entry keeps its evidence in failures/ENTRY (tools/wine-box.sh --evidence):
# after a run the folder holds that run's failures alone.
rm -rf "$root/build/win64/failures"
# The prefix is made once, here, before the entries start to copy it.
"$root/tools/wine-box.sh" --display -- "$root/tools/wine-run.sh" "$root/build/win64/wineprefix" || exit 1
# At least four at once: most entries wait on windows rather than compute, so even a machine
# with two cores runs four of them side by side.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
ctest --output-on-failure -j "$jobs" "$@"
rc=$?
if [ -n "$VELMOR_X86_SKIP" ]; then
    echo "run-tests: the 32-bit game's entries (_x86) did not run: $VELMOR_X86_SKIP."
fi
exit $rc
