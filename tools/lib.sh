# What the shell scripts share; sourced. Each script may set, before it sources this file:
#   usage     its usage line, without "usage: ", for usage()
#   at_fail   the name of a function of its own that fail() runs before it ends the script
# Messages begin with the script's name without .sh, so that a log line says who wrote it.

me=${0##*/}
me=${me%.sh}

# Says what went wrong on stderr and ends the script with 1.
fail() {
    echo "$me: $*" >&2
    if [ -n "${at_fail:-}" ]; then
        "$at_fail"
    fi
    exit 1
}

# The script was called wrongly: its usage line on stderr, and 2.
usage() {
    echo "usage: ${usage:-$me}" >&2
    exit 2
}

# Copies the source tree $1 into $2. In a git tree: the files git tracks, as they are in the
# worktree now (edits included, deleted ones left out), because that is what a clone holds
# plus the change being tried: a check that also saw untracked files could pass here and fail
# on the clean clone that others get, so a new file counts once it is added to git. Outside
# git (an unpacked source archive): everything but the build and release folders.
copy_source() {
    mkdir -p "$2" || fail "cannot create $2"
    cs_tmp=$(mktemp -d) || fail "cannot make a temporary folder"
    # A copy that fails leaves no packed source behind in the temporary folder.
    cs_fail() {
        rm -rf "$cs_tmp"
        fail "$@"
    }
    if git -C "$1" rev-parse --git-dir >/dev/null 2>&1; then
        { git -C "$1" ls-files -z --cached >"$cs_tmp/all" && git -C "$1" ls-files -z --deleted >"$cs_tmp/deleted"; } ||
            cs_fail "git cannot list the files of $1"
        { sort -z -u "$cs_tmp/all" >"$cs_tmp/all.sorted" && sort -z -u "$cs_tmp/deleted" >"$cs_tmp/deleted.sorted" &&
            comm -z -23 "$cs_tmp/all.sorted" "$cs_tmp/deleted.sorted" >"$cs_tmp/files"; } ||
            cs_fail "cannot list the files to copy from $1"
        tar -C "$1" --null -T "$cs_tmp/files" -cf "$cs_tmp/source.tar" || cs_fail "cannot pack the files of $1"
    else
        tar -C "$1" --exclude=./build --exclude=./dist -cf "$cs_tmp/source.tar" . || cs_fail "cannot pack $1"
    fi
    tar -xf "$cs_tmp/source.tar" -C "$2" || cs_fail "cannot unpack the copy of $1 into $2"
    rm -rf "$cs_tmp"
}
