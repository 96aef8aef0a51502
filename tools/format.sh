#!/bin/sh
# Formats every C++ file of ours in the house style of .clang-format.
cd "$(dirname "$0")/.." && clang-format -i $(git ls-files '*.cpp' '*.h')
