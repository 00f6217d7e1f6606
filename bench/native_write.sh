#!/usr/bin/env bash
# Writes a database of 100,000 events as a native file and reads it back
# through the repository (which parses the file for its objects, its GIS part,
# its property definitions and its workspace), the read being the baseline:
# the write should cost at most one and a half times the read. Then saves it
# through the repository over the file it was read from, which the save keeps
# as the backup: the write with every step around it.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count events events 100000 "$@"
tools/setup.sh
build_release native_write_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The best of three runs, so that a busy moment of the machine does not count.
best_write="" best_read="" best_save="" summary=""
for _ in 1 2 3; do
    out=$(build/bin/native_write_bench "$events" "$work/bench.udx")
    summary=$(head -n 1 <<< "$out")
    write=$(awk '/^write/ { print $2 }' <<< "$out")
    read=$(awk '/^read/ { print $2 }' <<< "$out")
    save=$(awk '/^save/ { print $2 }' <<< "$out")
    best_write=$(awk -v a="$write" -v b="${best_write:-$write}" 'BEGIN { print (a < b ? a : b) }')
    best_read=$(awk -v a="$read" -v b="${best_read:-$read}" 'BEGIN { print (a < b ? a : b) }')
    best_save=$(awk -v a="$save" -v b="${best_save:-$save}" 'BEGIN { print (a < b ? a : b) }')
done

echo "$summary"
printf 'read back (baseline): %6d ms\n' "$best_read"
printf 'write:                %6d ms (%sx the read, target at most 1.5x)\n' "$best_write" \
    "$(awk -v a="$best_write" -v b="$best_read" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
printf 'save:                 %6d ms (%sx the write)\n' "$best_save" \
    "$(awk -v a="$best_save" -v b="$best_write" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
