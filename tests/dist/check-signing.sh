#!/bin/sh
# Signs a release with a throwaway self-signed certificate made here, never kept: both exes
# and the installer carry a signature with a SHA-256 digest, the zips and SHA256SUMS hold the
# signed files, and the password shows in no file under the build tree or dist/, in no output,
# and in the command line and the environment of none of the tools that make the release.
# Usage: check-signing.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR
set -u
if [ $# -ne 5 ]; then
    echo "usage: check-signing.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR" >&2
    exit 2
fi
src=$1
exe64=$2
exe32=$3
work=$5
. "$src/tests/dist/common.sh"
build=$(cd "$(dirname "$exe64")/.." && pwd)

rm -rf "$work"
mkdir -p "$work/cert" || fail "cannot create $work"
chmod 700 "$work/cert"
password=$(openssl rand -hex 24) || fail "openssl cannot make a password"
# The password reaches openssl through its environment, never its command line.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmor Works test signing/O=Velmor Works" \
    -keyout "$work/cert/key.pem" -out "$work/cert/cert.pem" >"$work/openssl.log" 2>&1 ||
    fail "openssl cannot make the certificate: $(cat "$work/openssl.log")"
SIGN_PASSWORD=$password openssl pkcs12 -export -inkey "$work/cert/key.pem" -in "$work/cert/cert.pem" \
    -out "$work/cert/velmor-test.pfx" -passout env:SIGN_PASSWORD >>"$work/openssl.log" 2>&1 ||
    fail "openssl cannot make the PKCS#12 file: $(cat "$work/openssl.log")"
rm -f "$work/cert/key.pem"

# Every signing and packaging tool that tools/dist.sh runs is recorded as it is called.
record_tools "$work/record" osslsigncode wixl msibuild msiinfo faketime zip sha256sum git
PATH="$work/record/bin:$PATH" SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password \
    sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/dist" >"$work/dist.log" 2>&1 ||
    fail "the signed tools/dist.sh failed: $(cat "$work/dist.log")"
for tool in osslsigncode wixl msibuild zip; do
    [ -n "$(calls_of "$work/record" $tool)" ] || fail "no call of $tool was recorded while the release was made"
done
# osslsigncode signed each of the three files once, and nothing else.
signed=$(for call in $(calls_of "$work/record" osslsigncode); do
    call_args "$call" | awk 'NR == 2 && $0 != "sign" { exit } prev == "-in" { print } { prev = $0 }'
done | sed -e 's|.*/\([^/]*\.msi\)$|\1|' -e 's|.*/\([^/]*/velmor\.exe\)$|\1|' | sort | tr '\n' ' ')
[ "$signed" = "velmor-2.0-x64.msi win32/velmor.exe win64/velmor.exe " ] ||
    fail "osslsigncode signed $signed instead of win32/velmor.exe, win64/velmor.exe and the installer once each"
holders=$(calls_holding "$work/record" "$password" | tr "\n" " ")
[ -z "$holders" ] || fail "the password was on the command line or in the environment of: $holders"
grep -q 'not signed' "$work/dist.log" && fail "dist says the files are not signed: $(cat "$work/dist.log")"

# Each signature verifies against the throwaway certificate, with a SHA-256 digest.
verify() {
    osslsigncode verify -in "$1" -CAfile "$work/cert/cert.pem" >"$work/verify.log" 2>&1 ||
        fail "osslsigncode verify fails on $1: $(cat "$work/verify.log")"
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" ||
        fail "the signature on $1 has no SHA-256 digest: $(cat "$work/verify.log")"
    grep -q '^Signature verification: ok' "$work/verify.log" || fail "the signature on $1 does not verify"
}
dist="$work/dist"
verify "$dist/velmor-2.0-x64.msi"
for arch in win64 win32; do
    unzip -q "$dist/velmor-2.0-$arch.zip" -d "$work/$arch" || fail "cannot unzip the $arch zip"
    verify "$work/$arch/velmor.exe"
    sum=$(sha256sum "$work/$arch/velmor.exe" | cut -d' ' -f1)
    grep -q -F "  $sum" "$work/$arch/Read me.txt" || fail "the $arch Read me.txt does not give the signed exe's SHA-256"
done
cmp -s "$work/win64/velmor.exe" "$exe64" && fail "the zip's velmor.exe is the unsigned build"
msiextract -C "$work/msi" "$dist/velmor-2.0-x64.msi" >/dev/null || fail "msiextract could not read the installer"
cmp -s "$(find "$work/msi" -name velmor.exe)" "$work/win64/velmor.exe" || fail "the installer's velmor.exe is not the signed one"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) >"$work/sums.log" 2>&1 || fail "sha256sum -c: $(cat "$work/sums.log")"

# The password is in no file under build/ or dist/, and in nothing the run printed.
# The entries running beside this one make and remove their Wine prefixes under build/ as
# it reads; no Wine program takes part in signing.
leaks=$(grep -r -l -F --exclude-dir="wineprefix*" -e "$password" "$build" "$dist" 2>/dev/null)
[ -z "$leaks" ] || fail "the password is in $leaks"
grep -q -F -e "$password" "$work/dist.log" && fail "the password is in the output of tools/dist.sh"
rm -rf "$work/cert"
echo "check-signing: both exes and the installer carry verified SHA-256 signatures; the password showed nowhere"
