#!/bin/sh
# Makes the release from the built executables: the portable zips, the per-user installer and
# SHA256SUMS, the same bytes on every run. With SIGN_PFX (a PKCS#12 file) and SIGN_PASSWORD in
# the environment, both velmor.exe files and the installer are signed before the zips and the
# checksums are made.
# Usage: dist.sh [--build DIR] [--version X.Y.Z] [--exe64 FILE] [--exe32 FILE] [OUT-DIR]
#   --build    the build tree that holds win64/ and win32/ (default: build/ of the source)
#   --version  the installer's version instead of the program's own (the tests' older package)
#   --exe64, --exe32  other executables in place of the build's (the tests' older package)
#   OUT-DIR    made afresh (default: dist/ of the source)
# The files' time is SOURCE_DATE_EPOCH, or else the time of the source's last commit.
set -eu

# The signing password is kept in this shell alone from the start: no tool run below, git
# included, inherits it.
password=${SIGN_PASSWORD-}
password_set=${SIGN_PASSWORD+set}
unset SIGN_PASSWORD

src=$(cd "$(dirname "$0")/.." && pwd)
build="$src/build"
version=""
exe64=""
exe32=""
out="$src/dist"

fail() {
    echo "dist: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --version) version=$2; shift 2 ;;
        --exe64) exe64=$2; shift 2 ;;
        --exe32) exe32=$2; shift 2 ;;
        -*) fail "unknown option $1" ;;
        *) out=$1; shift ;;
    esac
done
[ -n "$exe64" ] || exe64="$build/win64/velmor.exe"
[ -n "$exe32" ] || exe32="$build/win32/velmor.exe"
for f in "$exe64" "$exe32"; do
    [ -f "$f" ] || fail "$f is missing; run make first"
done
for tool in wixl msibuild msiinfo faketime zip sha256sum; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run tools/setup-deps.sh"
done

# The program's version resource is the one source of the release's version.
if [ -z "$version" ]; then
    version=$(sed -n 's/^FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\),.*/\1.\2.\3/p' "$src/res/velmor.rc")
    [ -n "$version" ] || fail "no FILEVERSION in res/velmor.rc"
fi
case $version in
    *[!0-9.]* | *..* | .* | *.) fail "the version must be numbers and dots, not '$version'" ;;
esac
short=${version%.0}

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
else
    epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null) ||
        fail "not a git tree: give the files' time in SOURCE_DATE_EPOCH"
fi
export TZ=UTC

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir "$work/win64" "$work/win32" "$work/msi"
cp "$exe64" "$work/win64/velmor.exe"
cp "$exe32" "$work/win32/velmor.exe"

signing=""
if [ -n "${SIGN_PFX:-}" ]; then
    [ -f "$SIGN_PFX" ] || fail "SIGN_PFX names no file: $SIGN_PFX"
    [ -n "$password_set" ] || fail "SIGN_PFX is given, but SIGN_PASSWORD is not set"
    command -v osslsigncode >/dev/null 2>&1 || fail "osslsigncode is missing; run tools/setup-deps.sh"
    signing=yes
fi

# Signs a file in place with a SHA-256 digest, at the release's time. The password reaches
# osslsigncode through a pipe from the shell's own printf: it is in no file and in no
# command line.
sign() {
    if ! printf '%s' "$password" |
        osslsigncode sign -pkcs12 "$SIGN_PFX" -readpass /dev/stdin -h sha256 -n Velmor \
            -i https://www.example.com/velmor -time "$epoch" -in "$1" -out "$1.signed" >"$work/sign.log" 2>&1; then
        cat "$work/sign.log" >&2
        fail "signing ${1##*/} failed"
    fi
    mv "$1.signed" "$1"
}

if [ -n "$signing" ]; then
    sign "$work/win64/velmor.exe"
    sign "$work/win32/velmor.exe"
fi

# The player's text, with CRLF line ends for Notepad, and the SHA-256 of the exe beside it.
readme() {
    sum=$(sha256sum "$1/velmor.exe" | cut -d' ' -f1)
    sed -e "s/@VERSION@/$short/g" -e "s/@SHA256@/$sum/" -e 's/$/\r/' "$src/packaging/readme.txt" >"$1/Read me.txt"
}
readme "$work/win64"
readme "$work/win32"

# A GUID from the SHA-256 of the given text, marked as a name-based one (version 5).
guid_of() {
    printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F |
        sed 's/^\(........\)\(....\).\(...\).\(...\)\(............\)$/\1-\2-5\3-8\4-\5/'
}

msi="$work/velmor-$short-x64.msi"
cp "$work/win64/velmor.exe" "$work/win64/Read me.txt" "$src/res/velmor.ico" "$work/msi/"
chmod 644 "$work"/msi/* "$work"/win64/* "$work"/win32/*
touch -d "@$epoch" "$work"/msi/* "$work"/win64/* "$work"/win32/*
# The product code changes with the version, as a major upgrade needs; the package code with
# anything in the package.
product=$(guid_of "Velmor product $version")
package=$(guid_of "$(cat "$src/packaging/velmor.wxs" "$work"/msi/* | sha256sum) $version $product")
# wixl writes the clock's time into the summary and a random package code: a fixed clock for
# the one, msibuild for the other.
# The size that Settings > Apps shows, in KiB: the two installed files.
size_kb=$(( ($(stat -c %s "$work/msi/velmor.exe") + $(stat -c %s "$work/msi/Read me.txt") + 1023) / 1024 ))
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
if ! (cd "$work/msi" && faketime -f "$when" wixl -a x64 -D Version="$version" -D ProductCode="$product" \
    -D PackageCode="$package" -D SizeKb="$size_kb" -D SourceDir=. -o "$msi" "$src/packaging/velmor.wxs") >"$work/wixl.log" 2>&1; then
    cat "$work/wixl.log" >&2
    fail "wixl could not build the installer"
fi
faketime -f "$when" msibuild "$msi" -s "Velmor $version" "Velmor Works" "x64;1033" "{$package}" ||
    fail "msibuild could not set the package code"
msiinfo suminfo "$msi" | grep -q "^Revision number (UUID): {$package}\$" ||
    fail "the installer's package code is not {$package}"
[ -n "$signing" ] && sign "$msi"

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Fixed order, time and permissions, and no Unix extras (-X), so the bytes never change.
for arch in win64 win32; do
    (cd "$work/$arch" && zip -q -X -D -9 "$out/velmor-$short-$arch.zip" velmor.exe "Read me.txt")
done
cp "$msi" "$out/"
(cd "$out" && sha256sum "velmor-$short-win64.zip" "velmor-$short-win32.zip" "velmor-$short-x64.msi" >SHA256SUMS)

if [ -z "$signing" ]; then
    echo "dist: no SIGN_PFX given, so velmor.exe and the installer are not signed"
fi
echo "dist: $out holds velmor-$short-win64.zip, velmor-$short-win32.zip, velmor-$short-x64.msi and SHA256SUMS"
