#!/bin/sh
# Fails when a C++ file of ours is not in the house style of .clang-format.
# Usage: check-format.sh [SOURCE-DIR]   (run tools/format.sh to put it right)
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find app bench framework model tests tools view -name '*.cpp' -o -name '*.h')
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format is missing (package clang-format)" >&2
    exit 1
fi
clang-format --dry-run -Werror $files
