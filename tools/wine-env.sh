# Where Wine's programs are, for the scripts that run Wine; sourced, not run.
# wine64 starts 64-bit programs itself and 32-bit ones through Wine's 32-bit loader, WINE32
# (package wine32:i386), which needs a kernel that starts 32-bit programs.
WINE=/usr/lib/wine/wine64
WINE32=${VELMOR_WINE32:-/usr/lib/wine/wine}
WINESERVER=/usr/lib/wine/wineserver

# qemu's i386 user-mode emulator, which runs 32-bit programs where the kernel refuses them,
# and its registration with binfmt_misc for i386 ELF programs: the usual magic and mask, and
# flag F, so that the emulator is opened once, at registration, and found by every process.
QEMU_I386=/usr/bin/qemu-i386-static
BINFMT=/proc/sys/fs/binfmt_misc
I386_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
I386_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# The enabled binfmt_misc entry that hands i386 ELF programs to an interpreter, on standard
# output (its file), or nothing: binfmt_misc is asked before the kernel's own loader, so such
# an entry runs them even where the kernel could.
i386_handler() {
    [ -d "$BINFMT" ] || return 0
    for entry in "$BINFMT"/*; do
        case ${entry##*/} in register | status) continue ;; esac
        [ -f "$entry" ] || continue
        grep -qx enabled "$entry" && grep -qx 'magic 7f454c4601010100000000000000000002000300' "$entry" &&
            { echo "$entry"; return 0; }
    done
}

# How this machine starts 32-bit Windows programs, as one word on standard output: native
# (the kernel starts them), emulated (a binfmt_misc interpreter such as qemu's runs them) or
# none, with the reason after it on the same line.
wine32_mode() {
    if [ ! -e "$WINE32" ]; then
        echo "none Wine's 32-bit loader $WINE32 is missing (package wine32:i386)"
    elif ! out=$("$WINE32" --version 2>&1); then
        echo "none Wine's 32-bit loader does not start here: ${out##*: }"
    elif handler=$(i386_handler) && [ -n "$handler" ]; then
        echo "emulated $(sed -n 's/^interpreter //p' "$handler")"
    else
        echo native
    fi
}

# Why this machine cannot start 32-bit Windows programs, on standard output, or nothing when it
# can, natively or emulated.
wine32_unusable() {
    case $(wine32_mode) in
        none\ *) wine32_mode | cut -d' ' -f2- ;;
    esac
}

# Waits, for at most a minute, until the Wine server of prefix $1 has stopped; says so on
# standard error, naming the caller $2, and fails when it has not.
wine_server_stopped() {
    if ! WINEPREFIX="$1" timeout 60 $WINESERVER -w 2>/dev/null; then
        echo "$2: the Wine server of $1 did not stop within 60 s" >&2
        return 1
    fi
}

# Copies the prefix $1 to $2: its programs as hard links where the file system allows, since
# Wine only reads them and they are nearly all of its 700 MB; the rest, the registry above all,
# as copies of their own. The lists go through files, so that a failure to list them is not
# lost in a pipe.
copy_prefix() {
    mkdir -p "$2" && cp_to=$(cd "$2" && pwd) &&
        (cd "$1" && find . -mindepth 1 ! -name .velmor-key \( -type d -o ! \( -iname '*.dll' -o -iname '*.exe' \) \) -print0 >"$cp_to/.copied" &&
            find . -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0 >"$cp_to/.linked" &&
            tar --null --no-recursion -T "$cp_to/.copied" -cf "$cp_to/.copied.tar" &&
            tar -C "$cp_to" -xf "$cp_to/.copied.tar" &&
            { xargs -0 -r cp -l --parents -t "$cp_to" <"$cp_to/.linked" 2>/dev/null ||
                xargs -0 -r cp --parents -t "$cp_to" <"$cp_to/.linked"; }) &&
        rm -f "$cp_to/.copied" "$cp_to/.linked" "$cp_to/.copied.tar"
}
