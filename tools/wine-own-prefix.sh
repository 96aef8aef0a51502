#!/bin/sh
# Runs a command as tools/wine-session.sh does, in a fresh copy of the prefix, for a test
# that changes what the prefix stores (the system's colours and fonts): whatever it leaves
# behind goes with the copy. Inside another run, it starts once that run's Wine has left the
# display, so that its windows are the only ones on it.
# Usage: wine-own-prefix.sh BASE-PREFIX COMMAND [ARGS...]
set -e
. "$(dirname "$0")/wine-env.sh"
base="$1"
shift
root=$(cd "$(dirname "$0")/.." && pwd)
enclosing_wine_stopped wine-own-prefix
exec "$root/tools/wine-session.sh" "$base" "$@"
