#!/bin/sh
# Rebuilds the icons from tools/mkicons.cpp and checks that res/ holds exactly that output,
# byte for byte, and no other .ico file.
# Usage: check-icons.sh SOURCE_DIR WORK_DIR   (HOST_CXX overrides the host compiler, default c++)
set -u
usage="check-icons.sh SOURCE_DIR WORK_DIR"
. "$(dirname "$0")/lib.sh"

[ $# -eq 2 ] || usage
src=$1
work=$2
cxx=${HOST_CXX:-c++}

mkdir -p "$work" || fail "cannot create $work"
"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -o "$work/mkicons" "$src/tools/mkicons.cpp" ||
    fail "cannot compile $src/tools/mkicons.cpp with $cxx"

rm -rf "$work/out" "$work/again"
"$work/mkicons" "$work/out" || fail "mkicons failed"
"$work/mkicons" "$work/again" || fail "mkicons failed on its second run"

count=0
status=0
for made in "$work"/out/*.ico; do
    [ -e "$made" ] || fail "mkicons wrote no .ico file into $work/out"
    name=${made##*/}
    count=$((count + 1))
    if ! cmp -s "$made" "$work/again/$name"; then
        echo "check-icons: $name: mkicons wrote different bytes on two runs" >&2
        status=1
    fi
    if [ ! -f "$src/res/$name" ]; then
        echo "check-icons: res/$name is missing; regenerate res/ with mkicons" >&2
        status=1
    elif ! cmp -s "$made" "$src/res/$name"; then
        echo "check-icons: res/$name differs from what tools/mkicons.cpp makes; regenerate res/ with mkicons" >&2
        status=1
    fi
done
[ "$count" -eq 28 ] || fail "mkicons wrote $count .ico files, expected 28"

for kept in "$src"/res/*.ico; do
    [ -e "$kept" ] || continue
    name=${kept##*/}
    if [ ! -f "$work/out/$name" ]; then
        echo "check-icons: res/$name is not made by tools/mkicons.cpp" >&2
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "check-icons: res/ matches tools/mkicons.cpp ($count icons)"
exit "$status"
