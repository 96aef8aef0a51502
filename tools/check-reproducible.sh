#!/bin/sh
# Builds velmor.exe twice from copies of the source in two different folders, one after the
# other, and checks that both builds give the same bytes.
# Usage: check-reproducible.sh SOURCE_DIR WORK_DIR TOOLCHAIN...   (e.g. cmake/mingw64.cmake)
# VELMOR_BUILD_JOBS is each build's number of compiler jobs (the machine's cores by default):
# under CTest, beside the other entries, it is the share CTest counts for it.
set -u
usage="check-reproducible.sh SOURCE_DIR WORK_DIR TOOLCHAIN..."
. "$(dirname "$0")/lib.sh"

[ $# -ge 3 ] || usage
src=$(cd "$1" && pwd)
work=$2
shift 2

rm -rf "$work"
# Both builds of one target, one after the other, and their comparison; the targets are
# checked side by side.
check_target() {
    name=$(basename "$1" .cmake)
    for run in first second; do
        # Different depths and names, so that no folder name can hide in the output.
        tree="$work/$name-$run"
        [ "$run" = second ] && tree="$work/$name-$run/a/deeper/folder"
        copy_source "$src" "$tree/src"
        log="$work/$name-$run.log"
        if ! { cmake -S "$tree/src" -B "$tree/out" -DCMAKE_TOOLCHAIN_FILE="$tree/src/$1" \
                   -DCMAKE_BUILD_TYPE=Release -DVELMOR_TESTS=OFF &&
               cmake --build "$tree/out" --target velmor -j"${VELMOR_BUILD_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
            tail -n 20 "$log" >&2
            fail "$name: the $run build failed (log in $log)"
        fi
    done
    a="$work/$name-first/out/velmor.exe"
    b="$work/$name-second/a/deeper/folder/out/velmor.exe"
    if cmp -s "$a" "$b"; then
        echo "check-reproducible: $name: both builds give the same bytes, sha256 $(sha256sum "$a" | cut -d' ' -f1)"
    else
        echo "check-reproducible: $name: the two builds differ:" >&2
        cmp -l "$a" "$b" | head -n 10 >&2
        exit 1
    fi
}
pids=""
for toolchain in "$@"; do
    check_target "$toolchain" &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
exit "$status"
