#!/bin/sh
# Signs a release with a throwaway self-signed certificate made here, never kept: both exes
# and the installer carry a signature with a SHA-256 digest, dated no earlier than the
# certificate's start, the zips and SHA256SUMS hold the signed files, a second signed run
# gives the same bytes, and the password shows in no file under the build tree or dist/, in
# no output, and in the command line and the environment of none of the tools that make the
# release. Then signs again with RELEASE_URL and a time stamp from a local RFC 3161 server
# started here: every signature carries the time stamp and the address.
# Usage: check-signing.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR
set -u
usage="check-signing.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR"
. "$(dirname "$0")/common.sh"
[ $# -eq 5 ] || usage
src=$1
exe64=$2
exe32=$3
work=$5
build=$(cd "$(dirname "$exe64")/.." && pwd)

rm -rf "$work"
password=$(openssl rand -hex 24) || fail "openssl cannot make a password"
make_signing_cert "$work/cert" "$password"

# Every signing and packaging tool that tools/dist.sh runs is recorded as it is called. Its
# temporary files go under the work folder, and every file written from here on is searched
# for the password below.
record_tools "$work/record" osslsigncode openssl wixl msibuild msiinfo faketime zip sha256sum git dpkg-query ldd python3
mkdir -p "$work/tmp" && : >"$work/started" || fail "cannot create $work/tmp"
TMPDIR="$work/tmp" PATH="$work/record/bin:$PATH" SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password \
    sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/dist" >"$work/dist.log" 2>&1 ||
    fail "the signed tools/dist.sh failed: $(cat "$work/dist.log")"
for tool in osslsigncode wixl msibuild zip; do
    [ -n "$(calls_of "$work/record" $tool)" ] || fail "no call of $tool was recorded while the release was made"
done
# osslsigncode signed each of the three files once, and nothing else.
signed=$(for call in $(calls_of "$work/record" osslsigncode); do
    call_args "$call" | awk 'NR == 2 && $0 != "sign" { exit } prev == "-in" { print } { prev = $0 }'
done | sed -e 's|.*/\([^/]*\.msi\)$|\1|' -e 's|.*/\([^/]*\)/Velmor 2\.0/velmor\.exe$|\1/velmor.exe|' | sort | tr '\n' ' ')
[ "$signed" = "velmor-2.0-x64.msi x64/velmor.exe x86/velmor.exe " ] ||
    fail "osslsigncode signed $signed instead of x64/velmor.exe, x86/velmor.exe and the installer once each"
# No recorded call had the password on its command line or in its environment; $1 names the run.
password_held_by_none() {
    check_records "$work/record"
    holders=$(calls_holding "$work/record" "$password" | tr "\n" " ")
    [ -z "$holders" ] || fail "$1: the password was on the command line or in the environment of: $holders"
}
password_held_by_none "the signed run"
grep -q 'not signed' "$work/dist.log" && fail "dist says the files are not signed: $(cat "$work/dist.log")"

# Each signature verifies against the throwaway certificate ("signed"), and, once a server
# stamps them, against the authority's certificate too ("stamped"). What osslsigncode verify
# must show, for the kinds each line names: an extended regular expression (\t for a tab,
# @URL@ for the release's address, its dots escaped) and what its absence means.
verify() {
    if [ "$2" = stamped ]; then
        set -- "$1" "$2" -TSA-CAfile "$work/tsa/cert.pem"
    fi
    file=$1
    kind=$2
    shift 2
    osslsigncode verify -in "$file" -CAfile "$work/cert/cert.pem" "$@" >"$work/verify.log" 2>&1 ||
        fail "osslsigncode verify fails on the $kind $file: $(cat "$work/verify.log")"
    while IFS='~' read -r kinds pattern meaning; do
        case " $kinds " in *" $kind "*) ;; *) continue ;; esac
        pattern=$(printf '%b' "$pattern")
        case $pattern in
            *@URL@*) pattern="${pattern%%@URL@*}$(printf '%s' "$url" | sed 's/[.]/\\./g')${pattern#*@URL@}" ;;
        esac
        grep -q -E -e "$pattern" "$work/verify.log" || fail "the signature on $file $meaning: $(cat "$work/verify.log")"
    done <<'SHOWS'
signed stamped~^Message digest algorithm *: SHA256~has no SHA-256 digest
signed stamped~^Signature verification: ok~does not verify
stamped~^Timestamp Server Signature verification: ok~has no verified time stamp
stamped~^[[:space:]]*Timestamp time: ~shows no time stamp
stamped~^\tURL description: @URL@$~does not name the release's address
SHOWS
    [ "$kind" = signed ] || return 0
    # A signature dated before its certificate's start is not one that the certificate made.
    signed=$(sed -n '/^Authenticated attributes:/,/^$/s/^[[:space:]]*Signing time: //p' "$work/verify.log")
    [ -n "$signed" ] || fail "the signature on $file has no signing time: $(cat "$work/verify.log")"
    [ "$(date -u -d "$signed" +%s)" -ge "$cert_start" ] ||
        fail "the signature on $file is dated $signed, before the certificate's start, $(date -u -d "@$cert_start")"
}
cert_start=$(date -u -d "$(openssl x509 -in "$work/cert/cert.pem" -noout -startdate | sed 's/^notBefore=//')" +%s)
dist="$work/dist"
verify "$dist/velmor-2.0-x64.msi" signed
for arch in x64 x86; do
    unzip -q "$dist/velmor-2.0-$arch.zip" -d "$work/$arch" || fail "cannot unzip the $arch zip"
    verify "$work/$arch/Velmor 2.0/velmor.exe" signed
    sum=$(sha256sum "$work/$arch/Velmor 2.0/velmor.exe" | cut -d' ' -f1)
    grep -q -F "  $sum" "$work/$arch/Velmor 2.0/Read me.txt" || fail "the $arch Read me.txt does not give the signed exe's SHA-256"
done
cmp -s "$work/x64/Velmor 2.0/velmor.exe" "$exe64" && fail "the zip's velmor.exe is the unsigned build"
msiextract -C "$work/msi" "$dist/velmor-2.0-x64.msi" >/dev/null || fail "msiextract could not read the installer"
cmp -s "$(find "$work/msi" -name velmor.exe)" "$work/x64/Velmor 2.0/velmor.exe" || fail "the installer's velmor.exe is not the signed one"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) >"$work/sums.log" 2>&1 || fail "sha256sum -c: $(cat "$work/sums.log")"
# Without a server the signatures carry no time stamp and no address, and dist says once
# that they end with the certificate.
[ "$(grep -c 'valid only until the certificate expires' "$work/dist.log")" -eq 1 ] ||
    fail "dist did not say once that the signatures end with the certificate: $(cat "$work/dist.log")"
for call in $(calls_of "$work/record" osslsigncode); do
    call_args "$call" | grep -q -x -e -ts -e -i && fail "osslsigncode was given a time-stamp server or an address: $(call_args "$call" | tr '\n' ' ')"
done

# Signed, the release is the same bytes on a second run elsewhere, with the same tools: the
# stand-ins too, since the installer's codes are named by the packaging tools' programs.
TMPDIR="$work/tmp" PATH="$work/record/bin:$PATH" SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password \
    sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/again/dist" >"$work/again.log" 2>&1 ||
    fail "the second signed tools/dist.sh failed: $(cat "$work/again.log")"
password_held_by_none "the second signed run"
for f in velmor-2.0-x64.zip velmor-2.0-x86.zip velmor-2.0-x64.msi SHA256SUMS; do
    cmp "$dist/$f" "$work/again/dist/$f" || fail "the signed $f differs between two runs"
done

# The password is in no file written since the signed runs began, under build/, dist/ or the
# temporary folder, and in nothing the run printed. The entries running beside this one
# write under build/ as it is read: only the files written meanwhile are searched (the Wine
# prefixes' copies left out, since no Wine program takes part in signing), and a file that
# cannot be read counts, unless it was removed since.
find "$build" "$dist" "$work/again" "$work/tmp" -name 'wineprefix*' -prune -o -type f -newer "$work/started" -print \
    >"$work/written" 2>"$work/find.log"
[ -s "$work/written" ] || fail "no file written by the signed runs was found: $(cat "$work/find.log")"
while read -r written; do
    grep -q -F -e "$password" "$written" 2>/dev/null
    case $? in
        0) fail "the password is in $written" ;;
        1) ;;
        *) [ ! -e "$written" ] || fail "cannot read $written to look for the password" ;;
    esac
done <"$work/written"
grep -q -F -e "$password" "$work/dist.log" && fail "the password is in the output of tools/dist.sh"

# A time-stamp authority made for the run, and its server on a port the system picks.
mkdir -p "$work/tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmor test time stamps" \
    -addext "extendedKeyUsage=critical,timeStamping" -keyout "$work/tsa/key.pem" -out "$work/tsa/cert.pem" \
    >>"$work/openssl.log" 2>&1 || fail "openssl cannot make the time-stamp certificate: $(cat "$work/openssl.log")"
echo 01 >"$work/tsa/serial"
cat >"$work/tsa/openssl.cnf" <<CONFIG
[ tsa ]
default_tsa = velmor_tsa
[ velmor_tsa ]
serial = $work/tsa/serial
signer_cert = $work/tsa/cert.pem
signer_key = $work/tsa/key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
CONFIG
python3 "$src/tests/dist/tsa.py" "$work/tsa/openssl.cnf" "$work/tsa/port" 2>"$work/tsa/server.log" &
tsa=$!
trap 'kill $tsa 2>/dev/null' EXIT
i=0
while [ ! -s "$work/tsa/port" ]; do
    kill -0 $tsa 2>/dev/null || fail "the time-stamp server ended before it listened: $(cat "$work/tsa/server.log")"
    i=$((i + 1))
    [ $i -le 300 ] || fail "the time-stamp server did not listen within 30 s"
    sleep 0.1
done
tsa_url="http://127.0.0.1:$(cat "$work/tsa/port")/"
url="https://velmor.example.com/download"

rm -rf "$work/record"
record_tools "$work/record" osslsigncode
PATH="$work/record/bin:$PATH" SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password SIGN_TIMESTAMP_URL=$tsa_url \
    RELEASE_URL=$url sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/stamped" >"$work/stamped.log" 2>&1 ||
    fail "tools/dist.sh with a time-stamp server failed: $(cat "$work/stamped.log") $(cat "$work/tsa/server.log")"
password_held_by_none "the time-stamped run"
grep -q 'valid only until' "$work/stamped.log" && fail "dist says the time-stamped signatures end with the certificate"
[ "$(calls_of "$work/record" osslsigncode | wc -l)" -eq 3 ] || fail "osslsigncode was not called three times"
for call in $(calls_of "$work/record" osslsigncode); do
    call_args "$call" | tr '\n' ' ' | grep -q -F -e "-ts $tsa_url " || fail "osslsigncode was not given the time-stamp server: $(call_args "$call" | tr '\n' ' ')"
done
# osslsigncode verify shows each time stamp, checked against the authority's certificate, and
# each signature names the release's address.
verify "$work/stamped/velmor-2.0-x64.msi" stamped
for arch in x64 x86; do
    unzip -q "$work/stamped/velmor-2.0-$arch.zip" -d "$work/stamped/$arch" || fail "cannot unzip the time-stamped $arch zip"
    verify "$work/stamped/$arch/Velmor 2.0/velmor.exe" stamped
done
[ "$(grep -c '"POST ' "$work/tsa/server.log")" -eq 3 ] || fail "the time-stamp server did not answer three requests: $(cat "$work/tsa/server.log")"
# The installer's Settings > Apps links are the same address.
for prop in ARPURLINFOABOUT ARPHELPLINK; do
    msiinfo export "$work/stamped/velmor-2.0-x64.msi" Property | tr -d '\r' | grep -q -x -F "$prop	$url" ||
        fail "the installer's $prop is not $url"
done
kill $tsa
rm -rf "$work/cert"
echo "check-signing: both exes and the installer carry verified SHA-256 signatures, the same on a second run, and time stamps when asked; the password showed nowhere"
