# Name-based GUIDs as RFC 9562 makes version 5: the SHA-1 of the namespace's 16 bytes followed
# by the name, its first 16 bytes with the version (5) and the variant (binary 10) set.
# Sourced by tools/dist.sh and its tests.
# Usage: uuid5 NAMESPACE-GUID NAME  (prints the GUID in upper case, without braces)
uuid5() {
    {
        for byte in $(printf '%s' "$1" | tr -d '{}-' | sed 's/../& /g'); do
            printf "\\$(printf '%03o' "0x$byte")"
        done
        printf '%s' "$2"
    } | sha1sum | cut -c1-32 | tr a-f A-F | {
        read -r h
        variant=$(printf '%X' $(((0x$(printf '%s' "$h" | cut -c17-18) & 0x3F) | 0x80)))
        printf '%s-%s-5%s-%s%s-%s\n' "$(printf '%s' "$h" | cut -c1-8)" "$(printf '%s' "$h" | cut -c9-12)" \
            "$(printf '%s' "$h" | cut -c14-16)" "$variant" "$(printf '%s' "$h" | cut -c19-20)" "$(printf '%s' "$h" | cut -c21-32)"
    }
}
