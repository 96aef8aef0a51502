#!/bin/sh
# Runs every test entry of both builds from the 64-bit build tree, the 32-bit game's too (named
# _x86), side by side; each entry that runs Wine makes its own display and its own copy of the
# build tree's prefix (tools/wine-box.sh), so none waits for another. Arguments go to ctest
# (-R NAME for one entry).
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/win64" || exit 1
. "$root/tools/wine-env.sh"
# Asked once, here, how this machine starts 32-bit programs. Natively, every _x86 entry runs.
# Under an emulator, only those whose test program runs in one process: each emulated Wine
# process takes about a minute to start, and an end-to-end case starts the game each time.
mode=$(wine32_mode)
VELMOR_X86_MODE=${mode%% *}
why=${mode#"$VELMOR_X86_MODE"}
why=${why# }
VELMOR_X86_SKIP=""
VELMOR_X86_E2E_SKIP=""
case $VELMOR_X86_MODE in
    none) VELMOR_X86_SKIP="this machine cannot start 32-bit programs ($why)" ;;
    emulated) VELMOR_X86_E2E_SKIP="this machine starts 32-bit programs only through an emulator ($why), where each Wine process takes about a minute to start and the game's windows are not reliable" ;;
esac
export VELMOR_X86_MODE VELMOR_X86_SKIP VELMOR_X86_E2E_SKIP
rm -rf x86-runs
mkdir x86-runs || exit 1
# Each failing Wine entry keeps its evidence in failures/ENTRY (tools/wine-box.sh --evidence):
# after a run the folder holds that run's failures alone.
rm -rf "$root/build/win64/failures"
# The prefix is made once, here, before the entries start to copy it.
"$root/tools/wine-box.sh" --display -- "$root/tools/wine-run.sh" "$root/build/win64/wineprefix" || exit 1
# Three times as many entries at once as the machine has cores: most entries wait on windows
# rather than compute (a Wine entry keeps about a third of a core busy), and those that build
# declare the cores they keep busy (PROCESSORS).
jobs=$(($(nproc) * 3))
ctest --output-on-failure -j "$jobs" "$@"
rc=$?
# Which of the 32-bit game's entries ran, and how: each of them leaves a mark (tests/tests.cmake).
list() { ls x86-runs 2>/dev/null | sed -n "s/\.$1\$//p" | tr '\n' ' ' | sed 's/ $//'; }
ran=$(list ran)
skipped=$(list skipped)
count() { set -- $1; echo $#; }
if [ -n "$ran" ]; then
    how=natively
    [ "$VELMOR_X86_MODE" != emulated ] || how="under the emulator $why"
    echo "run-tests: the 32-bit game's entries that ran $how: $ran."
fi
if [ -n "$skipped" ]; then
    echo "run-tests: $(count "$skipped") of the 32-bit game's entries were skipped ($skipped): ${VELMOR_X86_SKIP:-$VELMOR_X86_E2E_SKIP}."
fi
exit $rc
