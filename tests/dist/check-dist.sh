#!/bin/sh
# Makes the release with tools/dist.sh and checks it as a player gets it: what the zips hold,
# the exe, the player's text and the licence in each, the installer's exe and tables by
# Windows Installer's rules, SHA256SUMS; then makes it again in another folder, later and in
# another time zone, and compares the bytes.
# Usage: check-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR
set -u
usage="check-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR"
. "$(dirname "$0")/common.sh"
[ $# -eq 5 ] || usage
src=$1
exe64=$2
exe32=$3
tests=$4
work=$5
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

# The projects whose notices a link needs, read from its map here, by where each archive
# that gave objects and each object loaded lies: the mingw-w64 runtime's folder (winpthreads
# by its name), or GCC's. One name a line, in the notices' order.
expected_notices() {
    awk '/^Archive member included/ { m = 1; next } /^Discarded input sections/ { m = 0 }
         m && /^\// { sub(/\([^(]*\)$/, ""); print } /^LOAD \/.*\.o$/ { print $2 }' "$1" |
        while read -r input; do
            case $input in
                *.ltrans.o) ;; # the game's own objects, optimised together at its link
                */libwinpthread*) echo winpthreads ;;
                */*-w64-mingw32/lib/*) echo mingw-w64 ;;
                */gcc/*-w64-mingw32/*) echo gcc ;;
                *) echo "unknown:$input" ;;
            esac
        done | sort -u | awk '{ o = index("mingw-w64 winpthreads gcc", $0); print (o ? o : 99) " " $0 }' | sort -n | cut -d' ' -f2
}
# The projects whose notice a License.txt carries, by each notice's first line.
notice_headings() {
    for project in mingw-w64 winpthreads gcc; do
        heading=$(head -n 1 "$src/packaging/notices/$project.txt")
        tr -d "$cr" <"$1" | grep -q -x -F "$heading" && echo "$project"
    done
}
sed 's/$/\r/' "$src/LICENSE" >"$work/LICENSE.crlf"

# tools/notices.sh on small maps: a project's notice where one of its archives gave objects
# (not where it was merely loaded), none for the build's own, and a stop for an input whose
# licence nobody has looked at. The libraries are this machine's own.
cc=x86_64-w64-mingw32-gcc-posix
mingw=$($cc -print-file-name=libmingw32.a)
pthread=$($cc -print-file-name=libwinpthread.a)
libgcc=$($cc -print-libgcc-file-name)
crtbegin=$($cc -print-file-name=crtbegin.o)
for f in "$mingw" "$pthread" "$libgcc" "$crtbegin"; do
    [ -f "$f" ] || fail "the compiler names $f, which is not there"
done
: >"$work/libforeign.a"
notices_case() {
    # $1: the members' archives, one a line; $2: the LOAD lines' inputs; prints the outcome.
    {
        echo "Archive member included to satisfy reference by file (symbol)"
        echo
        printf '%s\n' "$1" | while read -r archive; do
            [ -n "$archive" ] || continue
            echo "$archive(member.o)"
            echo "                              libvelmor_core.a(core.cpp.obj) (symbol)"
        done
        echo
        echo "Discarded input sections"
        echo
        printf '%s\n' "$2" | while read -r input; do [ -z "$input" ] || echo "LOAD $input"; done
    } >"$work/case.map"
    if sh "$src/tools/notices.sh" "$work/case.map" >"$work/case.out" 2>"$work/case.err"; then
        notice_headings "$work/case.out" | tr '\n' ' '
        [ -s "$work/case.out" ] || printf 'nothing'
    else
        printf 'fails: %s' "$(cat "$work/case.err")"
    fi
}
# The members' archives and the loaded inputs, each a comma-separated list, and the outcome:
# the notices' projects in order, "nothing", or the failure's message (a pattern).
while IFS='~' read -r members loads expected; do
    members=$(printf '%s' "$members" | sed -e "s|@MINGW@|$mingw|g" -e "s|@PTHREAD@|$pthread|g" -e "s|@LIBGCC@|$libgcc|g" \
        -e "s|@FOREIGN@|$work/libforeign.a|g" -e "s|@DPKG@|$(command -v dpkg)|g" | tr ',' '\n')
    loads=$(printf '%s' "$loads" | sed -e "s|@CRTBEGIN@|$crtbegin|g" -e "s|@PTHREAD@|$pthread|g" | tr ',' '\n')
    got=$(notices_case "$members" "$loads")
    case $got in
        $expected) ;;
        *) fail "notices.sh with archives [$members] and loads [$loads] gave \"$got\", not \"$expected\"" ;;
    esac
done <<'CASES'
libvelmor_core.a,CMakeFiles/velmor.dir/objects.a~CMakeFiles/velmor.dir/app.obj~nothing
@MINGW@~~mingw-w64 
@PTHREAD@~~winpthreads 
@MINGW@,@PTHREAD@,@LIBGCC@~~mingw-w64 winpthreads gcc 
libvelmor_core.a~@CRTBEGIN@~gcc 
@MINGW@~@PTHREAD@~mingw-w64 
@MINGW@,@FOREIGN@~~fails: notices: no notice is known for */libforeign.a, which gave the link objects: no package holds it
@DPKG@~~fails: notices: no notice is known for */dpkg, which gave the link objects: it comes from the package dpkg
CASES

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
    # Our licence, then the notices of the projects whose code the link took in, by the map.
    lines=$(wc -l <"$src/LICENSE")
    head -n "$lines" "$got/License.txt" | cmp -s - "$work/LICENSE.crlf" ||
        fail "$arch zip: License.txt does not begin with LICENSE, with CRLF line ends"
    expected_notices "${built%.exe}.map" >"$work/notices-$arch.expected"
    grep -q . "$work/notices-$arch.expected" || fail "$arch: the map ${built%.exe}.map shows no third-party code in the link"
    notice_headings "$got/License.txt" >"$work/notices-$arch.got"
    cmp -s "$work/notices-$arch.expected" "$work/notices-$arch.got" ||
        fail "$arch zip: License.txt carries the notices of $(tr '\n' ' ' <"$work/notices-$arch.got")but the link took in code of $(tr '\n' ' ' <"$work/notices-$arch.expected")"
    while read -r project; do
        sed 's/$/\r/' "$src/packaging/notices/$project.txt" >"$work/notice.crlf"
        python3 -c 'import sys; a, b = (open(p, "rb").read() for p in sys.argv[1:]); sys.exit(b not in a)' \
            "$got/License.txt" "$work/notice.crlf" || fail "$arch zip: License.txt does not carry the $project notice whole"
    done <"$work/notices-$arch.expected"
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
licence=$(find "$work/msi" -name License.txt)
[ -n "$licence" ] && cmp -s "$licence" "$work/unzipped/x64/Velmor 2.0/License.txt" ||
    fail "the installer's License.txt, with its notices, is not the x64 zip's"

# The tables are exported once, here in the script's own shell, where a failing msiinfo ends
# the check: inside a pipeline its failure would only give an empty table, in which every
# "must not hold" passes.
for name in Property LaunchCondition Directory Shortcut File MsiFileHash; do
    msiinfo export "$msi" "$name" >"$work/table.$name" || fail "msiinfo cannot export the $name table of $msi"
    tr -d "$cr" <"$work/table.$name" | tail -n +4 >"$work/rows.$name"
    [ -s "$work/rows.$name" ] || fail "the installer's $name table has no rows"
done
table() {
    cat "$work/rows.$1"
}
# Per user and with no elevation prompt, as Windows decides it from the package's tables
# (Wine runs everything as an administrator, so it cannot show the prompt):
# Word Count Summary bit 3 (8): "Elevated privileges are not required to install this package".
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$words" ] && [ $((words & 8)) -eq 8 ] || fail "the package's Word Count ($words) lacks the no-elevation bit 8"
# Rows the tables must hold (some) or must not (none): the rule, the table, an extended
# regular expression (\t for a tab) and what a wrong answer means.
while IFS='~' read -r rule name pattern meaning; do
    pattern=$(printf '%b' "$pattern")
    found=$(grep -E -e "$pattern" "$work/rows.$name")
    [ $? -le 1 ] || fail "grep cannot read the $name table, or the pattern $pattern"
    case $rule in
        some) [ -n "$found" ] || fail "$meaning: the $name table holds no row like $pattern: $(table "$name")" ;;
        none) [ -z "$found" ] || fail "$meaning: the $name table holds $found" ;;
        *) fail "no rule $rule" ;;
    esac
done <<'ROWS'
none~Property~^ALLUSERS\t~the package sets ALLUSERS, so it installs for all users, in their folders
none~LaunchCondition~[Pp]rivileged|[Aa]dmin[Uu]ser~a launch condition asks for an administrator
some~LaunchCondition~^NOT ALLUSERS\t.~no launch condition refuses a per-machine install (ALLUSERS)
some~Property~^SecureCustomProperties\t(.*;)?ALLUSERS(;|$)~ALLUSERS is not a secure property, so the launch condition cannot see the command line's
none~Property~^ARP(URLINFOABOUT|HELPLINK|URLUPDATEINFO)\t~the installer names an address though RELEASE_URL was not given
ROWS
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

# At another time the same tree gives another package, so it has new codes: no two different
# packages may share a package code ("Package Codes").
epoch=$(git -C "$src" log -1 --format=%ct) || fail "the source is not a git tree"
SOURCE_DATE_EPOCH=$((epoch + 3600)) sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/later" \
    >"$work/later.log" 2>&1 || fail "tools/dist.sh an hour later failed: $(cat "$work/later.log")"
cmp -s "$dist/velmor-2.0-x64.msi" "$work/later/velmor-2.0-x64.msi" && fail "the installer an hour later is the same bytes"
later_package=$(msiinfo suminfo "$work/later/velmor-2.0-x64.msi" | sed -n 's/^Revision number (UUID): //p')
later_product=$(msiinfo export "$work/later/velmor-2.0-x64.msi" Property | tr -d "$cr" | sed -n 's/^ProductCode	//p')
[ -n "$later_package" ] && [ "$later_package" != "$package" ] ||
    fail "the installer an hour later has the package code $later_package, the first's $package"
[ -n "$later_product" ] && [ "$later_product" != "$product" ] ||
    fail "the installer an hour later has the product code $later_product, the first's $product"

# With an address, the release page and the manifests, checked against the files they name;
# the packages themselves are those of a run without one but for the address.
url="https://velmor.example.com/releases/2.0/"
RELEASE_URL=$url sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/published" \
    >"$work/published.log" 2>&1 || fail "tools/dist.sh with RELEASE_URL failed: $(cat "$work/published.log")"
published="$work/published"
expect_listing "$published" "SHA256SUMS release-page.md scoop $files winget"
expect_listing "$published/winget" "VelmorWorks.Velmor.installer.yaml VelmorWorks.Velmor.locale.en-US.yaml VelmorWorks.Velmor.yaml"
expect_listing "$published/scoop" "velmor.json"
msiinfo export "$published/velmor-2.0-x64.msi" Property >"$work/published.property" ||
    fail "msiinfo cannot read the published installer"
python3 "$src/tests/dist/check_manifests.py" "$published" "$url" "$work/published.property" >"$work/manifests.log" 2>&1 ||
    fail "the manifests: $(cat "$work/manifests.log")"
# And each of the check's rules fails on a copy with a manifest broken the way it guards against.
python3 "$src/tests/dist/broken_manifests.py" "$published" "$url" "$work/published.property" >"$work/broken-manifests.log" 2>&1 ||
    fail "the manifest check passes a broken manifest: $(cat "$work/broken-manifests.log")"
echo "check-dist: the zips, the installer and SHA256SUMS are as expected, and the same bytes on a second run"
