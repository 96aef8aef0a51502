#!/bin/sh
# Makes the release with tools/dist.sh and checks it as a player gets it: what the zips hold,
# the exe, the player's text and the licence in each, the installer's exe and tables by
# Windows Installer's rules, SHA256SUMS; then makes it again in another folder, later and in
# another time zone, and compares the bytes.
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

files="velmor-2.0-x64.msi velmor-2.0-x64.zip velmor-2.0-x86.zip"
expect_listing "$dist" "SHA256SUMS $files"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) >"$work/sums.log" 2>&1 || fail "sha256sum -c: $(cat "$work/sums.log")"
[ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = "$files " ] ||
    fail "SHA256SUMS does not list every other file of dist/: $(cat "$dist/SHA256SUMS")"

# The licence at the top of the source: MIT, held by Velmor Works, as the version resource says.
[ "$(head -n 1 "$src/LICENSE")" = "MIT License" ] &&
    grep -q -E -x 'Copyright \(c\) 20[0-9]{2} Velmor Works' "$src/LICENSE" ||
    fail "LICENSE does not open with the MIT licence and its holder: $(head -n 3 "$src/LICENSE")"
grep -q -F 'Permission is hereby granted, free of charge' "$src/LICENSE" || fail "LICENSE is not the MIT licence's text"

for arch in x64 x86; do
    zip="$dist/velmor-2.0-$arch.zip"
    # One folder of its own, so that unpacking into Downloads leaves no loose files.
    [ "$(unzip -Z1 "$zip" | tr '\n' '|')" = "Velmor 2.0/|Velmor 2.0/velmor.exe|Velmor 2.0/Read me.txt|Velmor 2.0/License.txt|" ] ||
        fail "$arch zip holds $(unzip -Z1 "$zip" | tr '\n' ' ')instead of the folder Velmor 2.0 with velmor.exe, Read me.txt and License.txt"
    # Plain files, readable by all and executable by none, at the release's time.
    unzip -Z "$zip" | grep -E '^-' | awk '{ print $1 }' | grep -qv '^-rw-r--r--$' &&
        fail "$arch zip: permissions other than -rw-r--r--: $(unzip -Z "$zip")"
    mkdir -p "$work/unzipped/$arch"
    unzip -q "$zip" -d "$work/unzipped/$arch" || fail "cannot unzip $zip"
    got="$work/unzipped/$arch/Velmor 2.0"
    case $arch in x64) built=$exe64 ;; *) built=$exe32 ;; esac
    cmp -s "$got/velmor.exe" "$built" || fail "$arch zip: velmor.exe is not the build's $built"
    sum=$(sha256sum "$built" | cut -d' ' -f1)
    grep -q "^  $sum$cr\$" "$got/Read me.txt" || fail "$arch zip: Read me.txt does not give $sum"
    grep -q "^Velmor 2.0$cr\$" "$got/Read me.txt" || fail "$arch zip: Read me.txt does not open with the version"
    sed 's/$/\r/' "$src/LICENSE" | cmp -s - "$got/License.txt" || fail "$arch zip: License.txt is not LICENSE with CRLF line ends"
    grep -q "MIT licence.*License\.txt" "$got/Read me.txt" || fail "$arch zip: Read me.txt does not name the licence"
    # The player is told how to check each file of the release, by its name, both ways.
    for f in $files; do
        for how in "certutil -hashfile $f SHA256" "Get-FileHash $f"; do
            grep -q -F "  $how$cr" "$got/Read me.txt" || fail "$arch zip: Read me.txt does not say \"$how\""
        done
    done
    filter="ReadMe.*"
    [ $arch = x64 ] && filter="ReadMe.*:KeyNames.*"
    VELMOR_DIST_README=$(winpath "$got/Read me.txt") VELMOR_DIST_EXE=$(winpath "$got/velmor.exe") \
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

# A File table name by the "Filename" data type: a short name (eight characters, a period and
# three), or a short name, "|" and the long name. Short names hold no space and none of
# + , ; = [ ]; neither holds \ / ? | > < : * or a quotation mark. ICE03 rejects any other.
is_msi_filename() {
    case $1 in
        *"|"*"|"* | *" |"*) return 1 ;;
        *"|"*) short=${1%%|*} long=${1#*|} ;;
        *) short=$1 long=$1 ;;
    esac
    printf '%s' "$short" | grep -q -x -E '[^][ \/?|><:*"+,;=.]{1,8}(\.[^][ \/?|><:*"+,;=.]{1,3})?' &&
        printf '%s' "$long" | grep -q -x -E '[^\/?|><:*"]+'
}
while read -r expected name; do
    if is_msi_filename "$name"; then got=valid; else got=invalid; fi
    [ "$got" = "$expected" ] || fail "the Filename check calls \"$name\" $got"
done <<'CASES'
valid velmor.exe
valid README.TXT|Read me.txt
valid projec~1.txt|Project Status.txt
invalid Read me.txt
invalid README.TXT |Read me.txt
invalid LONGNAME1.txt
invalid velmor.html
invalid a+b.txt|a+b.txt
invalid README.TXT|Read|me.txt
invalid README.TXT|docs/Read me.txt
CASES

# Every row of the File table: a valid name; a version for velmor.exe, the one its resource
# holds, and no hash; for each unversioned file a hash, the MD5 of the packaged bytes as four
# little-endian 32-bit numbers ("MsiFileHash Table").
rc_version=$(sed -n 's/^FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' "$src/res/velmor.rc")
md5_parts() {
    md5sum "$1" | cut -c1-32 | sed 's/......../& /g' | tr ' ' '\n' | while read -r word; do
        [ -n "$word" ] || continue
        le=$(printf '%s' "$word" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')
        n=$((0x$le))
        [ $n -ge 2147483648 ] && n=$((n - 4294967296))
        printf '%s\t' "$n"
    done
}
# Empty columns as "-", since read merges adjacent tabs.
table File | awk -F'\t' -v OFS='\t' '{ for (i = 1; i <= NF; i++) if ($i == "") $i = "-"; print }' >"$work/file.table"
[ "$(wc -l <"$work/file.table")" -eq 3 ] || fail "the File table has other rows than velmor.exe, Read me.txt and License.txt: $(cat "$work/file.table")"
while IFS="	" read -r key component name size fversion language attributes sequence; do
    is_msi_filename "$name" || fail "the File table's name \"$name\" ($key) is not a valid Filename"
    long=${name#*|}
    packaged=$(find "$work/msi" -type f -name "$long")
    [ -n "$packaged" ] || fail "the installer holds no $long"
    hash=$(table MsiFileHash | grep "^$key	" | cut -f3-6 | tr '\n' '\t')
    if [ "$long" = velmor.exe ]; then
        [ "$fversion" = "$rc_version" ] || fail "the File table gives velmor.exe version \"$fversion\", not its resource's $rc_version"
        [ "$language" = 1033 ] || fail "the File table gives velmor.exe language \"$language\", not its resource's 1033"
        [ -z "$hash" ] || fail "the versioned velmor.exe has a row in MsiFileHash"
    else
        [ "$fversion" = - ] || fail "the unversioned $long has the version $fversion"
        [ "$hash" = "$(md5_parts "$packaged")" ] || fail "MsiFileHash gives $long the hash \"$hash\", not that of its bytes, $(md5_parts "$packaged")"
    fi
done <"$work/file.table"

# The codes are name-based as RFC 9562 defines version 5: its example first, then the form.
. "$src/tools/uuid5.sh"
[ "$(uuid5 6ba7b810-9dad-11d1-80b4-00c04fd430c8 www.example.com)" = 2ED6657D-E927-568B-95E1-2665A8AEA6A2 ] ||
    fail "uuid5 gives $(uuid5 6ba7b810-9dad-11d1-80b4-00c04fd430c8 www.example.com) for RFC 9562's example"
product=$(table Property | sed -n 's/^ProductCode	//p')
package=$(msiinfo suminfo "$msi" | sed -n 's/^Revision number (UUID): //p')
for code in "$product" "$package"; do
    printf '%s' "$code" | grep -q -x -E '\{[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\}' ||
        fail "the installer's code $code is not a version 5 GUID"
done
[ "$product" != "$package" ] || fail "the product code is the package code"

# A per-machine install is refused by a launch condition on a secure ALLUSERS.
table LaunchCondition | grep -q '^NOT ALLUSERS	.' || fail "no launch condition refuses ALLUSERS: $(table LaunchCondition)"
table Property | grep -q -E '^SecureCustomProperties	(.*;)?ALLUSERS(;|$)' || fail "ALLUSERS is not a secure property"
# Without RELEASE_URL the release names no address.
table Property | grep -E '^ARP(URLINFOABOUT|HELPLINK|URLUPDATEINFO)	' && fail "the installer names an address though RELEASE_URL was not given"

# Again, in another folder and another zone, once the clock has moved past the zip's
# two-second time steps.
wait_clock_past $((started + 2))
deep="$work/second/a/deeper/folder"
mkdir -p "$deep"
(cd "$deep" && TZ=Pacific/Kiritimati TMPDIR="$deep" sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$deep/dist") \
    >"$work/second.log" 2>&1 || fail "the second tools/dist.sh failed: $(cat "$work/second.log")"
for f in $files SHA256SUMS; do
    cmp "$dist/$f" "$deep/dist/$f" || fail "$f differs between two runs"
done
echo "check-dist: the zips, the installer and SHA256SUMS are as expected, and the same bytes on a second run"
