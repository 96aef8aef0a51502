#!/bin/sh
# Makes the release with tools/dist.sh and checks it as a player gets it: what the zips hold,
# the exe and the player's text in each, the installer's exe, SHA256SUMS; then makes it again
# in another folder, later and in another time zone, and compares the bytes.
# Usage: check-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR
set -u
if [ $# -ne 5 ]; then
    echo "usage: check-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR" >&2
    exit 2
fi
src=$1
exe64=$2
exe32=$3
tests=$4
work=$5
. "$src/tests/dist/common.sh"
cr=$(printf '\r')

rm -rf "$work"
mkdir -p "$work/first" || fail "cannot create $work"
started=$(date +%s)
(cd "$work/first" && sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/first/dist") >"$work/first.log" 2>&1 ||
    fail "tools/dist.sh failed: $(cat "$work/first.log")"
dist="$work/first/dist"

# Unsigned without a certificate, and it says so once.
[ "$(grep -c 'not signed' "$work/first.log")" -eq 1 ] || fail "dist said nothing, or more than once, of signing: $(cat "$work/first.log")"

expect_listing "$dist" "SHA256SUMS velmor-2.0-win32.zip velmor-2.0-win64.zip velmor-2.0-x64.msi"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) >"$work/sums.log" 2>&1 || fail "sha256sum -c: $(cat "$work/sums.log")"
[ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = "velmor-2.0-win32.zip velmor-2.0-win64.zip velmor-2.0-x64.msi " ] ||
    fail "SHA256SUMS does not list every other file of dist/: $(cat "$dist/SHA256SUMS")"

for arch in win64 win32; do
    zip="$dist/velmor-2.0-$arch.zip"
    [ "$(unzip -Z1 "$zip" | tr '\n' '|')" = "velmor.exe|Read me.txt|" ] ||
        fail "$arch zip holds $(unzip -Z1 "$zip" | tr '\n' ' ')instead of velmor.exe and Read me.txt"
    # Plain files, readable by all and executable by none, at the release's time.
    unzip -Z "$zip" | grep -E '^-' | awk '{ print $1 }' | grep -qv '^-rw-r--r--$' &&
        fail "$arch zip: permissions other than -rw-r--r--: $(unzip -Z "$zip")"
    mkdir -p "$work/unzipped/$arch"
    unzip -q "$zip" -d "$work/unzipped/$arch" || fail "cannot unzip $zip"
    case $arch in win64) built=$exe64 ;; *) built=$exe32 ;; esac
    cmp -s "$work/unzipped/$arch/velmor.exe" "$built" || fail "$arch zip: velmor.exe is not the build's $built"
    sum=$(sha256sum "$built" | cut -d' ' -f1)
    grep -q "^  $sum$cr\$" "$work/unzipped/$arch/Read me.txt" || fail "$arch zip: Read me.txt does not give $sum"
    grep -q "^Velmor 2.0$cr\$" "$work/unzipped/$arch/Read me.txt" || fail "$arch zip: Read me.txt does not open with the version"
    filter="ReadMe.*"
    [ $arch = win64 ] && filter="ReadMe.*:KeyNames.*"
    VELMOR_DIST_README=$(winpath "$work/unzipped/$arch/Read me.txt") VELMOR_DIST_EXE=$(winpath "$work/unzipped/$arch/velmor.exe") \
        run_tests "$tests" "$filter" || fail "$arch zip: the player's text"
done

# The installer: the version from the exe's resource, and the exe inside is the build's.
msi="$dist/velmor-2.0-x64.msi"
msiinfo export "$msi" Property | grep -q "^ProductVersion	2.0.0$cr\?\$" || fail "the installer is not version 2.0.0"
msiextract -C "$work/msi" "$msi" >/dev/null || fail "msiextract could not read $msi"
installed=$(find "$work/msi" -name velmor.exe)
[ -n "$installed" ] && cmp -s "$installed" "$exe64" || fail "the installer's velmor.exe is not the build's"

# Per user and with no elevation prompt, as Windows decides it from the package's tables
# (Wine runs everything as an administrator, so it cannot show the prompt):
table() {
    msiinfo export "$msi" "$1" | tr -d "$cr" | tail -n +4
}
# Word Count Summary bit 3 (8): "Elevated privileges are not required to install this package".
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$words" ] && [ $((words & 8)) -eq 8 ] || fail "the package's Word Count ($words) lacks the no-elevation bit 8"
# No ALLUSERS: a per-user installation, into the user's own folders.
table Property | grep -q '^ALLUSERS	' && fail "the package sets ALLUSERS: $(table Property | grep '^ALLUSERS')"
# No launch condition that asks for an administrator.
table LaunchCondition | grep -q -i 'Privileged\|AdminUser' && fail "a launch condition asks for an administrator"
[ "$(table Directory | grep -E '^(INSTALLDIR|UserPrograms)	' | sort | tr '\n' '|')" = \
    "INSTALLDIR	UserPrograms	Velmor|UserPrograms	LocalAppDataFolder	Programs|" ] ||
    fail "the package does not install into LocalAppDataFolder\\Programs\\Velmor: $(table Directory)"
table Shortcut | grep -q '^VelmorShortcut	ProgramMenuFolder	Velmor	' || fail "no shortcut Velmor in the Start menu's Programs"

# Again, in another folder and another zone, once the clock has moved past the zip's
# two-second time steps.
wait_clock_past $((started + 2))
deep="$work/second/a/deeper/folder"
mkdir -p "$deep"
(cd "$deep" && TZ=Pacific/Kiritimati TMPDIR="$deep" sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$deep/dist") \
    >"$work/second.log" 2>&1 || fail "the second tools/dist.sh failed: $(cat "$work/second.log")"
for f in velmor-2.0-win64.zip velmor-2.0-win32.zip velmor-2.0-x64.msi SHA256SUMS; do
    cmp "$dist/$f" "$deep/dist/$f" || fail "$f differs between two runs"
done
echo "check-dist: the zips, the installer and SHA256SUMS are as expected, and the same bytes on a second run"
