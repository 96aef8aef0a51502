#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing. Wine's 32-bit
# half (wine32:i386), which runs the 32-bit game's tests, needs the i386 architecture, which is
# added first when the machine lacks it.
PACKAGES="cmake make ninja-build g++ g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 fonts-wine
xvfb xauth xdotool imagemagick googletest clang-format
wixl msitools faketime osslsigncode zip unzip openssl python3 python3-yaml"

# One question to dpkg for every package: each call reads its whole database. A package it
# knows nothing of (wine32:i386 before the architecture is added) is missing from the answer.
installed=$(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Abbrev}\n' $PACKAGES 2>/dev/null)
missing=""
for p in $PACKAGES; do
    case $p in
        *:*) want="${p%%:*} ${p#*:} ii" ;;
        *) want="$p [^ ]* ii" ;;
    esac
    printf '%s\n' "$installed" | grep -qx "$want *" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "setup: missing packages:$missing" >&2
    echo "setup: run this as root, or install sudo, to install them" >&2
    exit 1
fi

# Before the architecture is added, dpkg knows no i386 package, so wine32:i386 is missing then.
add_i386=""
case $missing in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || add_i386=yes ;;
esac

echo "setup: installing$missing"
log=$(mktemp)
if ! { { [ -z "$add_i386" ] || $SUDO dpkg --add-architecture i386; } && $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
    echo "setup: installing$missing failed:" >&2
    tail -n 20 "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
