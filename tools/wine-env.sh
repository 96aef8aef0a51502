# Where Wine's programs are, for the scripts that run Wine; sourced, not run.
# Debian 12's /usr/bin/wine starts the 32-bit loader, which this kernel cannot run.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
