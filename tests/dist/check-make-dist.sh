#!/bin/sh
# Runs make dist with a signing certificate and its password, as a releaser does, in a copy of
# the source with build trees of its own (the program alone, without the test programs), with
# the build's, the signing's and the packaging's tools recorded as they are called: the
# password reaches make, to which the releaser gave it, and tools/dist.sh, and no other
# process: not nproc, not the build's ninja, not cmake, not the compilers, not the signing
# tools. Under CTest the build's job count is capped by OMP_THREAD_LIMIT, which nproc honours.
# Usage: check-make-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR
set -u
usage="check-make-dist.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR"
. "$(dirname "$0")/common.sh"
[ $# -eq 5 ] || usage
src=$1
work=$5

rm -rf "$work"
copy_source "$src" "$work/src"
password=$(openssl rand -hex 24) || fail "openssl cannot make a password"
make_signing_cert "$work/cert" "$password"
compilers="x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix i686-w64-mingw32-windres c++"
# Every tool that the Makefile's recipes for dist and build run, and those that tools/dist.sh
# and the build run in turn.
record_tools "$work/record" make cmake ninja sh nproc mkdir sha256sum env $compilers dpkg-query osslsigncode openssl wixl \
    msibuild msiinfo faketime zip ldd xargs python3
# This script's own env and mkdir are the real ones: only what make dist runs is recorded.
own_env=$(command -v env)
own_mkdir=$(command -v mkdir)
PATH="$work/record/bin:$PATH"
export PATH
# The build trees are made beforehand, as make would make them but without the test programs,
# which only lengthen the build. cmake finds the compilers through PATH, so the build calls
# their stand-ins.
for bits in 64 32; do
    (cd "$work/src" && cmake -G Ninja -S . -B build/win$bits -DCMAKE_TOOLCHAIN_FILE=cmake/mingw$bits.cmake \
        -DCMAKE_BUILD_TYPE=Release -DVELMOR_TESTS=OFF) >"$work/configure$bits.log" 2>&1 ||
        fail "cmake cannot configure the $bits-bit build: $(cat "$work/configure$bits.log")"
done
rm -rf "$work/record/calls" && "$own_mkdir" "$work/record/calls"

# Given on make's command line, the password would reach every sub-make through MAKEFLAGS:
# make refuses it before it runs anything.
"$own_env" -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$work/src" dist SIGN_PASSWORD=$password >"$work/refused.log" 2>&1 &&
    fail "make dist took SIGN_PASSWORD on its command line"
grep -q "give SIGN_PASSWORD in the environment" "$work/refused.log" ||
    fail "make dist with SIGN_PASSWORD on its command line did not say why it stopped: $(cat "$work/refused.log")"
ran=$(ls "$work/record/calls" | grep -v '^make\.')
[ -z "$ran" ] || fail "make dist with SIGN_PASSWORD on its command line ran: $ran"
rm -rf "$work/record/calls" && "$own_mkdir" "$work/record/calls"

# A make that encloses this test (make test) must not lend its job server to this one.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password \
    "$own_env" -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$work/src" dist >"$work/make.log" 2>&1 || fail "make dist failed: $(tail -n 30 "$work/make.log")"
grep -q 'not signed' "$work/make.log" && fail "make dist did not sign: $(cat "$work/make.log")"

# The build, the signing and the packaging all ran under the record.
for tool in nproc cmake ninja $compilers osslsigncode wixl zip; do
    [ -n "$(calls_of "$work/record" "$tool")" ] || fail "make dist called no $tool"
done
[ "$(calls_of "$work/record" osslsigncode | wc -l)" -eq 3 ] || fail "make dist did not sign three files"

# Exactly the make the releaser started and tools/dist.sh had the password.
check_records "$work/record"
holders=""
for call in $(calls_holding "$work/record" "$password"); do
    holders="$holders[$(call_args "$call" | tr '\n' ' ' | sed 's/ $//')]"
done
[ "$holders" = "[make -C $work/src dist][sh tools/dist.sh --make make]" ] ||
    fail "the password reached, in its command line or environment: $holders (only the releaser's make and tools/dist.sh may have it)"
echo "check-make-dist: make dist built, signed and packaged the release; only make and tools/dist.sh had the password"
