#!/bin/sh
# Gives a command a display, a copy of a Wine prefix and that copy's settings: the surroundings
# half of the pair; tools/wine-run.sh makes the prefix and runs a program in it. They are made
# for the command and taken down after it, so that runs side by side (the test entries, a make
# run beside a make test) never share a display, a pointer, a wineserver, a desktop or a registry.
# Usage: wine-box.sh [--display] [--prefix BASE [--dpi DPI] [--metrics PROFILE]] [--evidence DIR] [--] COMMAND [ARGS...]
#   --display   a virtual X display of its own
#   --prefix    a copy of the Wine prefix BASE (made first if missing), which the command finds
#               in VELMOR_WINEPREFIX and tools/wine-run.sh honours; whatever the command
#               changes in it (the system's colours and fonts, an install) goes with the copy
#   --dpi       the copy's screen scale, as Wine's LogPixels: 120 is 125 %, 144 is 150 %,
#               192 is 200 %; the command finds it in VELMOR_TEST_DPI
#   --metrics   the copy's window metrics are a profile's instead of Wine's own, which the
#               command finds in VELMOR_TEST_METRICS:
#     windows       a newer Windows', so that the frame meets a minimum tracking size above
#                   its width, as on Windows 10 and 11;
#     larger-text   those with Windows' text made larger, so that the design's frame leaves
#                   its view too little room for the board
#   --evidence  when the command fails, DIR keeps what shows why: the test programs' pictures of
#               the screen at each failing case (which they take themselves, into the folder
#               named by VELMOR_EVIDENCE_DIR), the command's output and standard error, Wine's
#               messages among them, and the display's log; the last line names DIR. DIR is
#               emptied first, and a command that passes leaves it absent.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-env.sh"

usage() {
    echo "usage: wine-box.sh [--display] [--prefix BASE [--dpi DPI] [--metrics windows|larger-text]] [--evidence DIR] [--] COMMAND [ARGS...]" >&2
    exit 2
}

display=""
base=""
dpi=""
metrics=""
evidence=""
while [ $# -gt 0 ]; do
    case $1 in
        --display) display=yes; shift ;;
        --prefix) [ $# -ge 2 ] || usage; base=$2; shift 2 ;;
        --dpi) [ $# -ge 2 ] || usage; dpi=$2; shift 2 ;;
        --metrics) [ $# -ge 2 ] || usage; metrics=$2; shift 2 ;;
        --evidence) [ $# -ge 2 ] || usage; evidence=$2; shift 2 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage
case $dpi in
    *[!0-9]*) echo "wine-box: the DPI must be a number, not '$dpi'" >&2; exit 2 ;;
esac
case $metrics in
    '' | windows | larger-text) ;;
    *) echo "wine-box: no window metrics named '$metrics'" >&2; exit 2 ;;
esac
if [ -z "$base" ] && [ -n "$dpi$metrics" ]; then
    echo "wine-box: --dpi and --metrics set a prefix's settings, and need --prefix" >&2
    exit 2
fi

# An entry killed outright (CTest ends one past its time-out with SIGKILL, which no trap sees)
# leaves its display, its prefix copy and the copy's Wine server behind, loading every later
# entry. Each is named with the id of the box that made it, and taken down here once that box
# has gone.
# When process $1 started, in clock ticks since boot (field 22 of its stat; the name before it
# is one word for the processes asked about here); empty when it is gone.
started_at() {
    cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null
}
sweep() {
    for dir in "${TMPDIR:-/tmp}"/velmor-box-*-* ${base:+"$base".run-*-*}; do
        [ -d "$dir" ] || continue
        owner=${dir%-*}
        owner=${owner##*-}
        case $owner in '' | *[!0-9]*) continue ;; esac
        ! kill -0 "$owner" 2>/dev/null || continue
        if [ -f "$dir/xvfb.pid" ]; then
            read -r x started <"$dir/xvfb.pid"
            # Only the process that box started: its id may since belong to another box's
            # Xvfb, which started at another time.
            [ -z "$started" ] || [ "$(started_at "$x")" != "$started" ] || kill "$x" 2>/dev/null
        fi
        if [ -f "$dir/system.reg" ]; then
            WINEPREFIX="$dir" $WINESERVER -k 2>/dev/null
            wine_server_stopped "$dir" "wine-box, taking down a killed run's copy"
        fi
        rm -rf "$dir"
    done
}
sweep
# A previous run's evidence would pass for this one's.
[ -z "$evidence" ] || rm -rf "$evidence"

box=$(mktemp -d "${TMPDIR:-/tmp}/velmor-box-$$-XXXXXX") || exit 1
xvfb=""
run=""
command=""
takedown() {
    # A command in the background ignores the terminal's Ctrl-C.
    [ -z "$command" ] || kill "$command" 2>/dev/null
    if [ -n "$run" ]; then
        WINEPREFIX="$run" $WINESERVER -k 2>/dev/null
        wine_server_stopped "$run" wine-box
        rm -rf "$run"
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$box"
}
trap 'takedown; exit 130' INT
trap 'takedown; exit 143' TERM
at_fail=takedown
. "$root/tools/lib.sh"

if [ -n "$display" ]; then
    # Xvfb takes the first free display number itself and writes it to the descriptor once it
    # accepts clients, so two displays starting together never take the same one. 24-bit
    # colour, so that the 16-colour icons show their exact colours.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$box/display" 2>"$box/xvfb.log" &
    xvfb=$!
    echo "$xvfb $(started_at "$xvfb")" >"$box/xvfb.pid"
    i=0
    until [ -s "$box/display" ] && grep -q '^[0-9][0-9]*$' "$box/display"; do
        kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$box/xvfb.log")"
        i=$((i + 1))
        [ $i -le 300 ] || fail "Xvfb named no display within 30 s"
        sleep 0.1
    done
    export DISPLAY=":$(cat "$box/display")"
fi

if [ -n "$base" ]; then
    "$root/tools/wine-run.sh" "$base" || fail "cannot make the Wine prefix $base"
    # Beside the base, on its file system, so that its programs can be shared as hard links:
    # the .dll and .exe files are nearly all of its 700 MB and Wine only ever reads them.
    # Everything else, the registry above all, is a copy of its own. The base is only
    # ever copied, never run in, so it is never copied mid-write.
    run=$(mktemp -d "$base.run-$$-XXXXXX") || fail "cannot make a folder beside $base"
    copy_prefix "$base" "$run" || fail "cannot copy the Wine prefix $base to $run"
    export VELMOR_WINEPREFIX="$run"
    # The settings are gathered into one .reg file and imported by one Wine process: a loaded
    # machine once saw one of a row of reg adds fail, each a Wine start of its own, and one
    # start is quicker too. reg KEY /v NAME /t TYPE /d DATA, as reg add takes them.
    settings="$box/settings.reg"
    printf 'Windows Registry Editor Version 5.00\r\n' >"$settings"
    reg() {
        case $1 in
            HKCU\\*) root_key=HKEY_CURRENT_USER ;;
            HKLM\\*) root_key=HKEY_LOCAL_MACHINE ;;
            *) fail "reg: no such root key in $1" ;;
        esac
        case $5 in
            REG_DWORD) value=$(printf 'dword:%08x' "$7") ;;
            REG_SZ) value="\"$7\"" ;;
            REG_BINARY) value="hex:$(printf '%s' "$7" | sed 's/../&,/g; s/,$//')" ;;
            *) fail "reg: no such type $5" ;;
        esac
        printf '\r\n[%s\\%s]\r\n"%s"=%s\r\n' "$root_key" "${1#*\\}" "$3" "$value" >>"$settings"
    }
    if [ -n "$dpi" ]; then
        # Wine takes the scale from both keys.
        reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
        reg 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi"
        export VELMOR_TEST_DPI="$dpi"
    fi
    if [ -n "$metrics" ]; then
        key='HKCU\Control Panel\Desktop\WindowMetrics'
        # The registry holds them as twips, negative: -15 is one pixel at 96 DPI, and the
        # system scales them to the screen's scale itself.
        # 22-pixel captions: the value Windows 10 and 11 keep under this key by default.
        reg "$key" /v CaptionHeight /t REG_SZ /d -330
        # 36-pixel caption buttons (-540): the width of the caption buttons of a newer Windows,
        # which puts the minimum tracking size (SM_CXMINTRACK) at 174, above the frame's 120.
        # Windows keeps -330 here and draws its themed buttons wider; Wine draws what the key says.
        reg "$key" /v CaptionWidth /t REG_SZ /d -540
        # 19-pixel menu bar and menu buttons: Windows 10 and 11's default for both.
        reg "$key" /v MenuHeight /t REG_SZ /d -285
        reg "$key" /v MenuWidth /t REG_SZ /d -285
        # The 4-pixel padded border that Windows Vista and later add around a frame's border:
        # Windows 10 and 11's default. Wine's own default is 0.
        reg "$key" /v PaddedBorderWidth /t REG_SZ /d -60
    fi
    if [ "$metrics" = larger-text ]; then
        # Windows' Text size setting (Settings > Accessibility > Text size; "Make text bigger"
        # in Windows 10) at 150 % enlarges the system's fonts by half, and the caption and the
        # menu bar grow with their text. Each value is Windows 10 and 11's default above, or
        # its 9-point font, made half as large again.
        # Fonts: a LOGFONTW, in pixels at 96 DPI, negative for the character height: -18 is
        # 13.5 points, one and a half times the -12 (9 points) that Windows keeps under this key.
        # Normal weight, the default character set, ClearType quality; Tahoma, the face Wine
        # ships for the system's fonts, in place of Windows' Segoe UI.
        face=5400610068006f006d006100
        logfont=eeffffff000000000000000000000000900100000000000100000500$face
        while [ ${#logfont} -lt 184 ]; do logfont=${logfont}00; done
        for font in CaptionFont SmCaptionFont MenuFont StatusFont MessageFont IconFont; do
            reg "$key" /v "$font" /t REG_BINARY /d "$logfont"
        done
        # 33-pixel captions, 1.5 times the 22 above, to hold the larger caption font.
        reg "$key" /v CaptionHeight /t REG_SZ /d -495
        reg "$key" /v SmCaptionHeight /t REG_SZ /d -495
        # 29-pixel menu bar and menu buttons, 1.5 times the 19 above (rounded up), for the
        # larger menu font.
        reg "$key" /v MenuHeight /t REG_SZ /d -435
        reg "$key" /v MenuWidth /t REG_SZ /d -435
        # Text size leaves the caption buttons' width and the borders as they are.
    fi
    [ -z "$metrics" ] || export VELMOR_TEST_METRICS="$metrics"
    if [ -n "$dpi$metrics" ]; then
        # Its output goes to a file, never a pipe: a process that Wine starts on the way can
        # keep a pipe open.
        WINEPREFIX="$run" WINEDEBUG=-all $WINE reg import "Z:$settings" >"$box/reg.log" 2>&1 ||
            fail "reg import of the prefix's settings failed: $(cat "$box/reg.log")"
        # The settings are on disk before the command's first program reads them.
        wine_server_stopped "$run" "wine-box, after the prefix's settings" || fail "the settings were not saved"
    fi
fi

if [ -z "$evidence" ]; then
    "$@"
    rc=$?
    takedown
    exit $rc
fi

mkdir "$box/evidence" || fail "cannot make a folder in $box"
export VELMOR_EVIDENCE_DIR="Z:$(printf '%s' "$box/evidence" | tr / '\\')"
# The command writes to files, never a pipe (a process that Wine starts on the way can keep a
# pipe open), and the files are shown as they grow. tail ends once the command has ended and
# all it wrote is shown; it looks at the command every 20 ms.
: >"$box/output.txt"
: >"$box/stderr.txt"
"$@" >"$box/output.txt" 2>"$box/stderr.txt" &
command=$!
tail -n +1 -s 0.02 -f --pid=$command "$box/output.txt" &
shown_out=$!
tail -n +1 -s 0.02 -f --pid=$command "$box/stderr.txt" >&2 &
shown_err=$!
wait $command
rc=$?
wait $shown_out $shown_err
if [ $rc -ne 0 ]; then
    # Kept before the takedown removes the box.
    if mkdir -p "$(dirname "$evidence")" && mv "$box/evidence" "$evidence" &&
        mv "$box/output.txt" "$box/stderr.txt" "$evidence"/ &&
        { [ ! -f "$box/xvfb.log" ] || cp "$box/xvfb.log" "$evidence"/; }; then
        echo "wine-box: the command failed with $rc; its evidence is in $evidence"
    else
        echo "wine-box: the command failed with $rc, and its evidence could not be kept in $evidence" >&2
    fi
fi
takedown
exit $rc
