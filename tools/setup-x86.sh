#!/bin/sh
# Lets make test run the 32-bit game's tests where the kernel starts no 32-bit program: installs
# qemu's i386 user-mode emulator and registers it with binfmt_misc for i386 ELF programs, which
# lasts until the machine restarts. A machine that starts them itself, or that already hands
# them to an interpreter, is left as it is. Whatever happens, the tests go on: where the
# emulator cannot be had, the 32-bit entries are skipped with the reason (tools/run-tests.sh).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-env.sh"
say() { echo "setup-x86: $*"; }

# Without Wine's 32-bit half (tools/setup-deps.sh installs it) there is nothing to run.
[ -e "$WINE32" ] || exit 0
[ -z "$(i386_handler)" ] || exit 0
refusal=$("$WINE32" --version 2>&1) && exit 0
refusal=${refusal##*: }

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    say "this kernel starts no 32-bit program ($refusal), and qemu's emulator needs root or sudo to be registered"
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! dpkg-query -W -f='${db:Status-Abbrev}' qemu-user-static 2>/dev/null | grep -q '^ii'; then
    if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends qemu-user-static; } >"$log" 2>&1; then
        say "this kernel starts no 32-bit program ($refusal), and installing qemu-user-static failed: $(tail -n 1 "$log")"
        exit 0
    fi
fi
if [ ! -f "$BINFMT/register" ] && ! $SUDO mount -t binfmt_misc binfmt_misc "$BINFMT" >"$log" 2>&1; then
    say "this kernel starts no 32-bit program ($refusal), and binfmt_misc cannot be mounted: $(cat "$log")"
    exit 0
fi
# A disabled entry of the same name is taken out first, since a name registers once.
[ ! -f "$BINFMT/qemu-i386" ] || echo -1 | $SUDO tee "$BINFMT/qemu-i386" >/dev/null 2>&1
if ! printf ':qemu-i386:M::%s:%s:%s:F' "$I386_MAGIC" "$I386_MASK" "$QEMU_I386" |
    $SUDO tee "$BINFMT/register" >/dev/null 2>"$log"; then
    say "this kernel starts no 32-bit program ($refusal), and binfmt_misc refused qemu's emulator: $(cat "$log")"
    exit 0
fi
if ! out=$("$WINE32" --version 2>&1); then
    say "qemu's i386 emulator is registered, but Wine's 32-bit loader still does not start: ${out##*: }"
    exit 0
fi
say "this kernel starts no 32-bit program ($refusal): qemu's i386 emulator is registered with binfmt_misc for them until the machine restarts, to run the 32-bit game's tests"
