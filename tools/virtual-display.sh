#!/bin/sh
# Runs a command on a virtual X display of its own, started for it and stopped after it: 24-bit
# colour, so that the 16-colour icons show their exact colours.
# Usage: virtual-display.sh COMMAND [ARGS...]
exec xvfb-run -a -s '-screen 0 1024x768x24' "$@"
