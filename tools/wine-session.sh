#!/bin/sh
# Runs a command with a Wine prefix of its own: a copy of the build tree's prefix, made for
# this run and removed after it. Runs started side by side (a make run beside a make test,
# two make tests) then never share a wineserver, a desktop or a registry.
# Usage: wine-session.sh BASE-PREFIX COMMAND [ARGS...]
# The command finds its prefix in VELMOR_WINEPREFIX, which tools/wine-run.sh honours.
set -e
base="$1"
shift
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-env.sh"
"$root/tools/wine-run.sh" "$base"
run=$(mktemp -d "$base.run-XXXXXX")
# The base prefix is only ever copied, never run in, so it is never copied mid-write.
cp -a "$base/." "$run/"
export VELMOR_WINEPREFIX="$run"
cleanup() {
    WINEPREFIX="$run" $WINESERVER -k 2>/dev/null
    WINEPREFIX="$run" timeout 60 $WINESERVER -w 2>/dev/null ||
        echo "wine-session: the Wine server of $run did not stop within 60 s" >&2
    rm -rf "$run"
}
trap 'cleanup; exit 130' INT TERM
set +e
"$@"
rc=$?
cleanup
exit $rc
