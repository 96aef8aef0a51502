# Where Wine's programs are, for the scripts that run Wine; sourced, not run.
# wine64 starts 64-bit programs itself and 32-bit ones through Wine's 32-bit loader, WINE32
# (package wine32:i386), which needs a kernel that starts 32-bit programs.
WINE=/usr/lib/wine/wine64
WINE32=${VELMOR_WINE32:-/usr/lib/wine/wine}
WINESERVER=/usr/lib/wine/wineserver

# Why this machine cannot start 32-bit Windows programs, on standard output, or nothing when it
# can: Wine's 32-bit loader is missing, or the kernel refuses to start it.
wine32_unusable() {
    if [ ! -e "$WINE32" ]; then
        echo "Wine's 32-bit loader $WINE32 is missing (package wine32:i386)"
    elif ! out=$("$WINE32" --version 2>&1); then
        echo "Wine's 32-bit loader does not start here: ${out##*: }"
    fi
}

# Waits, for at most a minute, until the Wine server of prefix $1 has stopped; says so on
# standard error, naming the caller $2, and fails when it has not.
wine_server_stopped() {
    if ! WINEPREFIX="$1" timeout 60 $WINESERVER -w 2>/dev/null; then
        echo "$2: the Wine server of $1 did not stop within 60 s" >&2
        return 1
    fi
}
