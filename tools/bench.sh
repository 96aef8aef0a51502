#!/bin/sh
# Runs the benchmarks side by side with their baselines and prints one table.
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-21}
b64="$root/build/win64"
echo "Velmor benchmarks, medians of $runs runs, $(date -u +%Y-%m-%d) on $(uname -m), $(nproc) cores"
# Through a file, so that the run's own exit status is the one kept.
table=$(mktemp)
"$root/tools/wine-box.sh" --display --prefix "$b64/wineprefix" "$root/tools/wine-run.sh" "$b64/wineprefix" "$b64/velmor_bench.exe" "Z:$b64/velmor_baseline.exe" "$runs" >"$table" 2>/dev/null
rc=$?
tr -d '\r' <"$table"
rm -f "$table"
for arch in win64 win32; do
    exe="$root/build/$arch/velmor.exe"
    size=$(stat -c %s "$exe")
    case $arch in win64) goal=110; od=x86_64-w64-mingw32-objdump ;; *) goal=115; od=i686-w64-mingw32-objdump ;; esac
    dlls=$($od -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
    printf '| %-22s | %10d B   | %-14s | %6.3fx | <= %d KiB |\n' "velmor.exe size ($arch)" "$size" "" \
        "$(awk "BEGIN { print $size / ($goal * 1024) }")" "$goal"
    echo "  $arch imports: $dlls"
done
exit $rc
