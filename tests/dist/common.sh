# Helpers shared by the release checks; sourced first, after the check has set $usage. The
# helpers that run the source's tools need $src, the source tree, set once the arguments are read.
. "$(dirname "$0")/../../tools/lib.sh"

# A check that fails names its work folder last (build/win64/dist-check and the like, which
# the check names $work): the logs of its steps stay there until its next run.
check_at_fail=${at_fail:-}
check_failed() {
    [ -z "$check_at_fail" ] || "$check_at_fail"
    [ -z "${work:-}" ] || [ ! -d "$work" ] || echo "$me: its work and the logs of its steps are in $work" >&2
}
at_fail=check_failed

# The Windows name Wine gives a Unix path: drive Z: is the Unix root.
winpath() {
    printf 'Z:%s' "$1" | tr / '\\'
}

# Runs the test program under Wine with a gtest filter and shows its output; fails unless
# some test ran and none was skipped. The output goes through a file: a process that Wine
# starts on the way can keep a pipe open. A failed run's file stays in the work folder.
run_tests() {
    log=$(mktemp "${work:-${TMPDIR:-/tmp}}/tests-XXXXXX.log")
    "$src/tools/wine-run.sh" "$(dirname "$1")/wineprefix" "$1" --gtest_brief=1 --gtest_filter="$2" >"$log" 2>&1
    rc=$?
    ended=$rc
    tr -d '\r' <"$log"
    if [ $rc -eq 0 ] && { ! grep -q '^\[  PASSED  \] [1-9]' "$log" || grep -q '^\[  SKIPPED \]' "$log"; }; then
        echo "${0##*/}: no test of $2 ran, or one was skipped" >&2
        rc=1
    fi
    [ $rc -ne 0 ] || rm -f "$log"
    # A program that ends before it flushes its output leaves nothing else to go on.
    [ $rc -eq 0 ] || echo "${0##*/}: ${1##*/} --gtest_filter=$2 ended with $ended, $(wc -c <"$log") bytes of output in $log" >&2
    return $rc
}

# Exactly these names, sorted, in the folder.
expect_listing() {
    got=$(ls -A "$1" | sort | tr '\n' ' ')
    [ "$got" = "$2 " ] || fail "$1 holds $got; expected $2"
}

# Waits until the clock shows the given second (a bounded poll, at most a minute).
wait_clock_past() {
    i=0
    while [ "$(date +%s)" -lt "$1" ]; do
        i=$((i + 1))
        [ $i -le 600 ] || fail "the clock did not reach $1"
        sleep 0.1
    done
}

# Puts a stand-in for each named tool into $1/bin, to be placed first in PATH: it writes its
# command line and its environment, as it was given them, into a folder of its own under
# $1/calls (args and env, NUL-separated), then runs the real tool found now. Nothing is
# sampled, so a tool that lives a few milliseconds is recorded as surely as any other.
record_tools() {
    rec=$1
    shift
    mkdir -p "$rec/bin" "$rec/calls" || fail "cannot create $rec"
    for tool in "$@"; do
        real=$(command -v "$tool") || fail "$tool is missing; run tools/setup-deps.sh"
        cat >"$rec/bin/$tool" <<STANDIN
#!/bin/sh
call=\$($(command -v mktemp) -d "$rec/calls/$tool.XXXXXX") || exit 127
printf '%s\\0' "$tool" "\$@" >"\$call/args" || exit 127
$(command -v cat) /proc/\$\$/environ >"\$call/env" || exit 127
exec "$real" "\$@"
STANDIN
        chmod 755 "$rec/bin/$tool"
    done
}

# The recorded calls of one tool, one folder a line.
calls_of() {
    ls -d "$1/calls/$2".* 2>/dev/null
}

# A recorded call's arguments (the tool's name first), one a line.
call_args() {
    tr '\0' '\n' <"$1/args"
}

# Fails unless every recorded call holds its command line and an environment: a call
# recorded empty would hold no password, whoever was given one. Every process that a shell or
# make starts has PATH in its environment, and the stand-ins are found through it.
check_records() {
    for call in "$1"/calls/*; do
        [ -d "$call" ] || continue
        [ -s "$call/args" ] || fail "the recorded call $call holds no command line"
        tr '\0' '\n' <"$call/env" | grep -q '^PATH=' || fail "the recorded call $call holds no environment"
    done
}

# Every recorded call whose command line or environment holds the text, one folder a line.
# Run check_records first, in the script's own shell: this one runs in a command substitution.
calls_holding() {
    for call in "$1"/calls/*; do
        [ -d "$call" ] || continue
        if grep -q -a -F -e "$2" "$call/args" "$call/env"; then
            echo "$call"
        fi
    done
}

# A throwaway self-signed certificate in the folder $1 (cert.pem, and velmor-test.pfx sealed
# with the password $2, which reaches openssl through its environment, never its command
# line); the key is kept in the PKCS#12 file alone.
make_signing_cert() {
    mkdir -p "$1" && chmod 700 "$1" || fail "cannot create $1"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmor Works test signing/O=Velmor Works" \
        -keyout "$1/key.pem" -out "$1/cert.pem" >"$1/openssl.log" 2>&1 ||
        fail "openssl cannot make the certificate: $(cat "$1/openssl.log")"
    SIGN_PASSWORD=$2 openssl pkcs12 -export -inkey "$1/key.pem" -in "$1/cert.pem" \
        -out "$1/velmor-test.pfx" -passout env:SIGN_PASSWORD >>"$1/openssl.log" 2>&1 ||
        fail "openssl cannot make the PKCS#12 file: $(cat "$1/openssl.log")"
    rm -f "$1/key.pem"
}
