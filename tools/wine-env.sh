# Where Wine's programs are, for the scripts that run Wine; sourced, not run.
# Debian 12's /usr/bin/wine starts the 32-bit loader, which this kernel cannot run.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# Waits, for at most a minute, until the Wine server of prefix $1 has stopped; says so on
# standard error, naming the caller $2, and fails when it has not.
wine_server_stopped() {
    if ! WINEPREFIX="$1" timeout 60 $WINESERVER -w 2>/dev/null; then
        echo "$2: the Wine server of $1 did not stop within 60 s" >&2
        return 1
    fi
}

