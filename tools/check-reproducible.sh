#!/bin/sh
# Builds velmor.exe afresh from a copy of the source in another folder, at another depth, at
# another time and with another number of jobs, and checks that it has the same bytes as the
# main build's exe, the one make dist packs. A main build older than its source can only
# fail the check, never pass it.
# Usage: check-reproducible.sh SOURCE_DIR WORK_DIR TOOLCHAIN EXE [TOOLCHAIN EXE...]
#   (e.g. cmake/mingw64.cmake build/win64/velmor.exe)
# VELMOR_BUILD_JOBS is each build's number of compiler jobs (the machine's cores by default):
# under CTest, at its lower priority beside the other entries, half of them.
set -u
usage="check-reproducible.sh SOURCE_DIR WORK_DIR TOOLCHAIN EXE [TOOLCHAIN EXE...]"
. "$(dirname "$0")/lib.sh"

[ $# -ge 4 ] && [ $(($# % 2)) -eq 0 ] || usage
src=$(cd "$1" && pwd)
work=$2
shift 2

rm -rf "$work"
# One target's fresh build and its comparison; the targets are checked side by side.
check_target() {
    name=$(basename "$1" .cmake)
    main=$2
    [ -f "$main" ] || fail "$name: there is no main build's $main to compare with; run make build"
    # Another name and depth than the main build's tree, so that no folder name can hide in
    # the output, and the build tree outside the source, where the main one is inside it.
    tree="$work/$name/a/deeper/folder"
    copy_source "$src" "$tree/src"
    log="$work/$name.log"
    if ! { cmake -G Ninja -S "$tree/src" -B "$tree/out" -DCMAKE_TOOLCHAIN_FILE="$tree/src/$1" \
               -DCMAKE_BUILD_TYPE=Release -DVELMOR_TESTS=OFF &&
           cmake --build "$tree/out" --target velmor -j"${VELMOR_BUILD_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        fail "$name: the fresh build failed (log in $log)"
    fi
    fresh="$tree/out/velmor.exe"
    if cmp -s "$main" "$fresh"; then
        echo "check-reproducible: $name: the fresh build gives the main build's bytes, sha256 $(sha256sum "$fresh" | cut -d' ' -f1)"
    else
        echo "check-reproducible: $name: $fresh differs from the main build's $main (if the source changed since make build, build first):" >&2
        cmp -l "$main" "$fresh" | head -n 10 >&2
        exit 1
    fi
}
pids=""
while [ $# -gt 0 ]; do
    check_target "$1" "$2" &
    pids="$pids $!"
    shift 2
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
exit "$status"
