#!/bin/sh
# Makes the release from the built executables: the portable zips, the per-user installer and
# SHA256SUMS, the same bytes on every run. With SIGN_PFX (a PKCS#12 file) and SIGN_PASSWORD in
# the environment, both velmor.exe files and the installer are signed before the zips and the
# checksums are made, and time-stamped by the RFC 3161 server SIGN_TIMESTAMP_URL if it is
# given. RELEASE_URL, if given, is the release's web address, where the files are put: the
# signatures' and the installer's Settings > Apps links name it, and OUT-DIR also gets the
# release page's text (release-page.md), a winget manifest set (winget/) and a Scoop manifest
# (scoop/velmor.json) for it.
# Each velmor.exe's License.txt carries, after our licence, the notices of the others' code
# that its link took in, read from the linker's map beside it (tools/notices.sh).
# Usage: dist.sh [--make MAKE] [--build DIR] [--version X.Y.Z] [--exe64 FILE] [--exe32 FILE] [OUT-DIR]
#   --make     first builds both targets with this make (make dist), without the password
#   --build    the build tree that holds win64/ and win32/ (default: build/ of the source)
#   --version  the installer's version instead of the program's own (the tests' older package)
#   --exe64, --exe32  other executables in place of the build's (the tests' older package);
#              each needs its linker map beside it, named as it is with .map for .exe
#   OUT-DIR    made afresh (default: dist/ of the source)
# The files' time is SOURCE_DATE_EPOCH, or else the time of the source's last commit.
set -eu

# The signing password is kept in this shell alone from the start: no tool run below, git
# included, inherits it.
# A variable of these names in the caller's environment would be exported, and the
# assignment would keep that mark: unset first, which clears it.
unset password password_set
password=${SIGN_PASSWORD-}
password_set=${SIGN_PASSWORD+set}
unset SIGN_PASSWORD

src=$(cd "$(dirname "$0")/.." && pwd)
usage="dist.sh [--make MAKE] [--build DIR] [--version X.Y.Z] [--exe64 FILE] [--exe32 FILE] [OUT-DIR]"
. "$src/tools/lib.sh"
. "$src/tools/uuid5.sh"
build="$src/build"
version=""
exe64=""
exe32=""
out="$src/dist"
make=""

while [ $# -gt 0 ]; do
    case $1 in
        --make | --build | --version | --exe64 | --exe32) [ $# -ge 2 ] || usage ;;
    esac
    case $1 in
        --make) make=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --version) version=$2; shift 2 ;;
        --exe64) exe64=$2; shift 2 ;;
        --exe32) exe32=$2; shift 2 ;;
        -*) usage ;;
        *) out=$1; shift ;;
    esac
done
# make dist's build runs from here, once the password is out of the environment: make would
# hand its own environment to every compiler and tool of the build.
if [ -n "$make" ]; then
    "$make" -C "$src" build || fail "the build failed"
fi
[ -n "$exe64" ] || exe64="$build/win64/velmor.exe"
[ -n "$exe32" ] || exe32="$build/win32/velmor.exe"
for f in "$exe64" "$exe32"; do
    [ -f "$f" ] || fail "$f is missing; run make first"
    [ -f "${f%.exe}.map" ] || fail "${f%.exe}.map, the linker's map of $f, is missing; run make first"
done
for tool in wixl msibuild msiinfo faketime zip sha256sum dpkg-query python3; do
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

# No address is built in: one is named by the one who makes the release, or there is none.
url=${RELEASE_URL:-}
case $url in
    "") ;;
    *[!A-Za-z0-9._~:/?#@!\$\&\(\)*+,\;=%-]*) fail "RELEASE_URL holds a character that an address may not: $url" ;;
    http://?* | https://?*) ;;
    *) fail "RELEASE_URL must begin with http:// or https://, not '$url'" ;;
esac

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
else
    epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null) ||
        fail "not a git tree: give the files' time in SOURCE_DATE_EPOCH"
fi
export TZ=UTC

# One folder in each zip, as the player will see it unpacked.
folder="Velmor $short"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir -p "$work/x64/$folder" "$work/x86/$folder" "$work/msi"
cp "$exe64" "$work/x64/$folder/velmor.exe"
cp "$exe32" "$work/x86/$folder/velmor.exe"

signing=""
signed_at=$epoch
if [ -n "${SIGN_PFX:-}" ]; then
    [ -f "$SIGN_PFX" ] || fail "SIGN_PFX names no file: $SIGN_PFX"
    [ -n "$password_set" ] || fail "SIGN_PFX is given, but SIGN_PASSWORD is not set"
    for tool in osslsigncode openssl; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run tools/setup-deps.sh"
    done
    signing=yes
    # A signature dated before its certificate's start does not verify: the signing time is
    # the release's, or the certificate's start if that is later (still the same on every run).
    start=$(printf '%s' "$password" | openssl pkcs12 -in "$SIGN_PFX" -passin stdin -nokeys -clcerts 2>"$work/pfx.log" |
        openssl x509 -noout -startdate 2>>"$work/pfx.log" | sed -n 's/^notBefore=//p')
    [ -n "$start" ] || fail "cannot read the certificate in $SIGN_PFX: $(cat "$work/pfx.log")"
    start=$(date -u -d "$start" +%s) || fail "cannot read the certificate's start, $start"
    [ "$start" -le "$signed_at" ] || signed_at=$start
fi

# Signs a file in place with a SHA-256 digest, at the signing time, and has it time-stamped
# if a server is given. The password reaches osslsigncode through a pipe from the shell's
# own printf: it is in no file, no environment and no command line.
sign() {
    if ! printf '%s' "$password" |
        osslsigncode sign -pkcs12 "$SIGN_PFX" -readpass /dev/stdin -h sha256 -n Velmor ${url:+-i "$url"} \
            -time "$signed_at" ${SIGN_TIMESTAMP_URL:+-ts "$SIGN_TIMESTAMP_URL"} \
            -in "$1" -out "$1.signed" >"$work/sign.log" 2>&1; then
        cat "$work/sign.log" >&2
        fail "signing ${1##*/} failed"
    fi
    mv "$1.signed" "$1"
}

if [ -n "$signing" ]; then
    sign "$work/x64/$folder/velmor.exe"
    sign "$work/x86/$folder/velmor.exe"
fi

# The player's text, with CRLF line ends for Notepad and the SHA-256 of the exe beside it,
# and the licence followed by the third-party notices of that exe's link, with CRLF line ends
# too.
for arch in x64 x86; do
    dir="$work/$arch/$folder"
    case $arch in x64) exe=$exe64 ;; *) exe=$exe32 ;; esac
    sh "$src/tools/notices.sh" "${exe%.exe}.map" >"$work/notices-$arch.txt" || fail "no notices for the $arch velmor.exe"
    sum=$(sha256sum "$dir/velmor.exe" | cut -d' ' -f1)
    sed -e "s/@VERSION@/$short/g" -e "s/@SHA256@/$sum/" -e 's/$/\r/' "$src/packaging/readme.txt" >"$dir/Read me.txt"
    { cat "$src/LICENSE" && echo && echo && cat "$work/notices-$arch.txt"; } | sed -e 's/$/\r/' >"$dir/License.txt"
done

# The file version in a PE file's fixed version information (VS_FIXEDFILEINFO, found by its
# signature 0xFEEF04BD), as a.b.c.d.
file_version() {
    od -An -v -tu1 "$1" | tr -s ' ' '\n' | awk 'NF { b[n++] = $1 } END {
        for (i = 0; i + 16 <= n; i++)
            if (b[i] == 189 && b[i + 1] == 4 && b[i + 2] == 239 && b[i + 3] == 254) {
                printf "%d.%d.%d.%d\n", b[i + 10] + 256 * b[i + 11], b[i + 8] + 256 * b[i + 9],
                    b[i + 14] + 256 * b[i + 15], b[i + 12] + 256 * b[i + 13]
                exit
            }
    }'
}

msi="$work/velmor-$short-x64.msi"
cp "$work/x64/$folder/velmor.exe" "$work/x64/$folder/Read me.txt" "$work/x64/$folder/License.txt" "$src/res/velmor.ico" "$work/msi/"
chmod 644 "$work"/msi/* "$work"/x64/"$folder"/* "$work"/x86/"$folder"/*
chmod 755 "$work/x64/$folder" "$work/x86/$folder"
touch -d "@$epoch" "$work"/msi/* "$work"/x64/"$folder"/* "$work"/x86/"$folder"/* "$work/x64/$folder" "$work/x86/$folder"
exe_version=$(file_version "$work/msi/velmor.exe")
[ -n "$exe_version" ] || fail "velmor.exe has no version resource"

# Both codes are name-based GUIDs in the installer's own namespace, its upgrade code, named by
# everything that makes the package's bytes: the version, the address, the time written into
# it, the payload, this script and the package's source, and the packaging tools themselves
# (their programs and the libraries they load, so that another version of them counts). The
# same tree and time give the same codes and bytes; anything else gives new ones, since no two
# different packages may share a package code ("Package Codes"), and a new product code for
# every distinct package is what lets a rebuilt package of the same version replace the
# installed one ("Changing the Product Code"); the same code with another package is refused.
upgrade=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$src/packaging/velmor.wxs")
[ -n "$upgrade" ] || fail "no UpgradeCode in packaging/velmor.wxs"
packagers="$work/packagers"
for tool in wixl msibuild faketime; do
    path=$(command -v "$tool")
    echo "$path"
    ldd "$path" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | sort
done >"$work/packagers.list" || fail "cannot list the packaging tools"
xargs -d '\n' sha256sum <"$work/packagers.list" >"$packagers" || fail "cannot read the packaging tools"
# Through a file, so that a file that cannot be read stops the release rather than naming the
# codes from part of their input.
cat "$0" "$src/tools/uuid5.sh" "$src/packaging/velmor.wxs" "$packagers" "$work"/msi/* >"$work/content" ||
    fail "cannot read what the installer's codes are named from"
content=$(sha256sum "$work/content" | cut -d' ' -f1)
product=$(uuid5 "$upgrade" "Velmor product $version $url $epoch $content")
package=$(uuid5 "$upgrade" "Velmor package $version $url $epoch $content")
# The size that Settings > Apps shows, in KiB: the installed files.
size=0
for f in velmor.exe "Read me.txt" License.txt; do
    size=$((size + $(stat -c %s "$work/msi/$f")))
done
size_kb=$(((size + 1023) / 1024))
# wixl writes the clock's time into the summary and a random package code: a fixed clock for
# the one, msibuild for the other.
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
if ! (cd "$work/msi" && faketime -f "$when" wixl -a x64 -D Version="$version" -D ProductCode="$product" \
    -D PackageCode="$package" -D SizeKb="$size_kb" -D SourceDir=. -o "$msi" "$src/packaging/velmor.wxs") >"$work/wixl.log" 2>&1; then
    cat "$work/wixl.log" >&2
    fail "wixl could not build the installer"
fi

# What wixl cannot write, set in the tables themselves:
# - the upgrade takes the same version as well as lower ones, so that a rebuilt package of
#   the same version replaces the installed one (msidbUpgradeAttributesVersionMaxInclusive,
#   512, beside MigrateFeatures, 1: "Upgrade Table"); higher ones are still refused;
# - a short name beside each long one that is not a short name itself, since a short name may
#   hold no space ("Filename"; ICE03 rejects the row otherwise);
# - velmor.exe's version and language, and no hash for it: Windows Installer compares a
#   versioned file by its version, and the hash is for unversioned files only ("MsiFileHash
#   Table");
# - ALLUSERS among the secure properties, as the "ALLUSERS property" page's per-user package
#   has it, so the launch condition that refuses it sees what the command line gave;
# - the install folder's property set before the product is registered (an immediate custom
#   action of type 51 after CostFinalize, where INSTALLDIR is resolved), so that the uninstall
#   entry carries InstallLocation;
# - the install folder given on the command line kept across the search for the one kept
#   under the game's key: property-setting actions (type 51) run where they are sequenced,
#   not deferred into the script as wixl writes them;
# - the release's address as the Apps entry's links, when there is one.
secure=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^SecureCustomProperties	//p')
set -- \
    "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
    "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('{$upgrade}', '$version', 513, 'WIX_UPGRADE_DETECTED')" \
    "UPDATE \`File\` SET \`FileName\` = 'README.TXT|Read me.txt' WHERE \`File\` = 'ReadMe'" \
    "UPDATE \`File\` SET \`Version\` = '$exe_version', \`Language\` = '1033' WHERE \`File\` = 'VelmorExe'" \
    "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = 'VelmorExe'" \
    "UPDATE \`Property\` SET \`Value\` = 'ALLUSERS;$secure' WHERE \`Property\` = 'SecureCustomProperties'" \
    "UPDATE \`CustomAction\` SET \`Type\` = 51 WHERE \`Action\` = 'SetInstallLocation' OR \`Action\` = 'SaveGivenInstallDir' OR \`Action\` = 'RestoreGivenInstallDir'" \
    "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1001 WHERE \`Action\` = 'SetInstallLocation'"
if [ -n "$url" ]; then
    set -- "$@" \
        "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('ARPURLINFOABOUT', '$url')" \
        "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('ARPHELPLINK', '$url')"
fi
for query in "$@"; do
    faketime -f "$when" msibuild "$msi" -q "$query" || fail "msibuild could not run: $query"
done
faketime -f "$when" msibuild "$msi" -s "Velmor $version" "Velmor Works" "x64;1033" "{$package}" ||
    fail "msibuild could not set the package code"
msiinfo suminfo "$msi" | grep -q "^Revision number (UUID): {$package}\$" ||
    fail "the installer's package code is not {$package}"
[ -n "$signing" ] && sign "$msi"

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Fixed order, time and permissions, and no Unix extras (-X), so the bytes never change.
for arch in x64 x86; do
    (cd "$work/$arch" && zip -q -X -9 "$out/velmor-$short-$arch.zip" "$folder/" "$folder/velmor.exe" \
        "$folder/Read me.txt" "$folder/License.txt")
done
cp "$msi" "$out/"
(cd "$out" && sha256sum "velmor-$short-x64.zip" "velmor-$short-x86.zip" "velmor-$short-x64.msi" >SHA256SUMS)

if [ -n "$url" ]; then
    sh "$src/tools/release-files.sh" "$out" "$short" "$url" "$folder" "$epoch" ||
        fail "cannot write the release page and the manifests"
fi

if [ -z "$signing" ]; then
    echo "dist: no SIGN_PFX given, so velmor.exe and the installer are not signed"
elif [ -z "${SIGN_TIMESTAMP_URL:-}" ]; then
    echo "dist: no SIGN_TIMESTAMP_URL given, so the signatures are valid only until the certificate expires"
fi
if [ -n "$url" ]; then
    echo "dist: $out holds velmor-$short-x64.zip, velmor-$short-x86.zip, velmor-$short-x64.msi and SHA256SUMS, to be put at $url, and the release page, winget/ and scoop/ that name them there"
else
    echo "dist: $out holds velmor-$short-x64.zip, velmor-$short-x86.zip, velmor-$short-x64.msi and SHA256SUMS (no RELEASE_URL, so no release page and no manifests)"
fi
