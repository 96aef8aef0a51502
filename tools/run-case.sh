#!/bin/sh
# Runs some test cases of one CTest entry in that entry's own surroundings (its display, its
# copy of the prefix and the copy's scale and metrics): the entry's command as CTest has it,
# with --gtest_filter=FILTER added, which GoogleTest takes over the entry's own filter, since
# the last one given wins. Run make build first.
# Usage: run-case.sh [--watch] ENTRY FILTER [GTEST-OPTION...]
#   e.g. run-case.sh end_to_end_dpi144 'Dpi.*'   or   run-case.sh unit 'HitTest.*' --gtest_repeat=1
#   --watch   on the display in DISPLAY, where you can watch it, instead of a virtual one of its
#             own: Wine's desktop opens there as a window, and the tests move its pointer
set -u
watch=""
if [ "${1:-}" = --watch ]; then
    watch=yes
    shift
    if [ -z "${DISPLAY:-}" ]; then
        echo "run-case: --watch runs on the display in DISPLAY, and none is set" >&2
        exit 2
    fi
fi
if [ $# -lt 2 ]; then
    echo "usage: run-case.sh [--watch] ENTRY FILTER [GTEST-OPTION...]" >&2
    exit 2
fi
entry=$1
filter=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/win64" 2>/dev/null || {
    echo "run-case: no build/win64; run make build first" >&2
    exit 1
}
# The entry's command, each argument quoted for the shell, from CTest's own description of it.
# With --watch, without the box's own display (its --display), so that it keeps DISPLAY.
command=$(ctest -R "^$entry\$" --show-only=json-v1 | python3 -c '
import json, shlex, sys
tests = json.load(sys.stdin)["tests"]
if len(tests) == 1 and any(a.startswith("--gtest_") for a in tests[0]["command"]):
    command = tests[0]["command"]
    if sys.argv[1]:
        command = [a for a in command if a != "--display"]
    print(" ".join(shlex.quote(a) for a in command))
' "$watch") || exit 1
if [ -z "$command" ]; then
    echo "run-case: no entry named $entry runs a test program (ctest -N lists the entries)" >&2
    exit 1
fi
# The extra options and the filter follow the entry's own arguments.
eval "set -- $command"' "$@" "--gtest_filter=$filter"'
exec "$@"
