#!/bin/sh
# Runs a command as tools/wine-session.sh does, in a fresh copy of the prefix, for a test
# that changes what the prefix stores (the system's colours and fonts): whatever it leaves
# behind goes with the copy. Inside another run, it starts once that run's Wine has left the
# display, so that its windows are the only ones on it.
# Usage: wine-own-prefix.sh BASE-PREFIX COMMAND [ARGS...]
set -e
base="$1"
shift
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "$VELMOR_WINEPREFIX" ]; then
    WINEPREFIX="$VELMOR_WINEPREFIX" /usr/lib/wine/wineserver -w 2>/dev/null || true
fi
exec "$root/tools/wine-session.sh" "$base" "$@"
