#!/bin/sh
# Prints the third-party notices for an executable from the GNU linker's map of its link
# (ld -Map): every archive that gave the link an object, and every object file it loaded, is
# looked up in the package that installed it, and each project whose code went in gets its
# notice from packaging/notices/, once, in a fixed order. The build's own archives and
# objects, named by paths relative to the build tree, are ours. An input that no known
# project's package holds ends the script with an error: its licence has to be looked at
# before it can be shipped.
# Usage: notices.sh MAP
set -u
usage="notices.sh MAP"
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tools/lib.sh"
[ $# -eq 1 ] || usage
map=$1
[ -f "$map" ] || fail "no linker map $map"
grep -q '^Archive member included to satisfy reference by file (symbol)$' "$map" ||
    fail "$map is not a GNU linker map: it has no list of the archive members that were included"

tmp=$(mktemp -d) || fail "cannot make a temporary folder"
trap 'rm -rf "$tmp"' EXIT
# The archives' members start a line of their own in the map's first section ("path(member)"),
# the symbol that pulled each in on the next; the object files are its LOAD lines.
awk '/^Archive member included/ { members = 1; next }
     /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { members = 0 }
     members && /^[^ \t]/ { sub(/\([^(]*\)$/, ""); print }
     /^LOAD / && $2 ~ /\.(o|obj)$/ { print $2 }' "$map" | sort -u >"$tmp/inputs" || fail "cannot read $map"
[ -s "$tmp/inputs" ] || fail "$map names no input of the link"

: >"$tmp/projects"
# dpkg-query reads its whole list of installed files on every call, so the inputs are all
# asked in one call; a path that no package holds is only missing from its answer.
: >"$tmp/real"
while read -r input; do
    case $input in
        # The whole-program optimiser's output, a temporary file: the game's own objects
        # optimised together (no package's archive holds code in that form).
        *.ltrans.o) continue ;;
        /*) ;;
        *) continue ;; # the build's own
    esac
    realpath -e "$input" >>"$tmp/real" || fail "the link's input $input is not on this machine"
done <"$tmp/inputs"
if [ -s "$tmp/real" ]; then
    # Its exit status is 1 when some path is held by no package; that is judged input by input.
    tr '\n' '\0' <"$tmp/real" | xargs -0 dpkg-query -S >"$tmp/owners" 2>/dev/null
    sort -u "$tmp/real" -o "$tmp/real"
fi
while read -r real; do
    owner=$(awk -v path="$real" 'substr($0, length($0) - length(path) - 1) == ": " path {
                 owner = substr($0, 1, length($0) - length(path) - 2)
                 if (owner !~ /,/) { sub(/:.*/, "", owner); print owner; exit } }' "$tmp/owners")
    case $owner:${real##*/} in
        mingw-w64-*-dev:libwinpthread*) echo winpthreads ;;
        mingw-w64-*-dev:*) echo mingw-w64 ;;
        gcc-mingw-w64-*:* | g++-mingw-w64-*:*) echo gcc ;;
        :*) fail "no notice is known for $real, which gave the link objects: no package holds it" ;;
        *) fail "no notice is known for $real, which gave the link objects: it comes from the package $owner" ;;
    esac >>"$tmp/projects"
done <"$tmp/real"

# Nothing of others' code, nothing to say.
[ -s "$tmp/projects" ] || exit 0
echo "Third-party notices"
echo
echo "velmor.exe holds, besides Velmor's own code, code of the projects below, linked in when it"
echo "was built. Their notices follow."
for project in mingw-w64 winpthreads gcc; do
    grep -q -x "$project" "$tmp/projects" || continue
    echo
    echo "------------------------------------------------------------------------------"
    echo
    cat "$src/packaging/notices/$project.txt" || fail "packaging/notices/$project.txt is missing"
done
