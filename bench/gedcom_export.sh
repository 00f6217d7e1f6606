#!/usr/bin/env bash
# Imports generated GEDCOM files of 10,000 and 100,000 persons and exports
# each database as GEDCOM again, in a fresh process as a user opens a file and
# saves it; the import of the same file in the same process is the baseline.
# The export should cost at most twice the import and grow linearly: ten
# times the persons at most eleven times the time.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target gedcom_export_bench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

declare -A import export
for persons in 10000 100000; do
    bench/gedcom_people.sh "$persons" > "$work/people.ged"
    # The best of three fresh processes, so that a busy moment of the machine
    # does not count.
    best_import="" best_export=""
    for _ in 1 2 3; do
        out=$(build/bin/gedcom_export_bench "$work/people.ged" "$work/out.ged")
        run_import=$(awk '/^import/ { print $2 }' <<< "$out")
        run_export=$(awk '/^export/ { print $2 }' <<< "$out")
        bytes=$(awk '/^bytes/ { print $2 }' <<< "$out")
        best_import=$(awk -v a="$run_import" -v b="${best_import:-$run_import}" 'BEGIN { print (a < b ? a : b) }')
        best_export=$(awk -v a="$run_export" -v b="${best_export:-$run_export}" 'BEGIN { print (a < b ? a : b) }')
    done
    import[$persons]=$best_import
    export[$persons]=$best_export
    printf 'persons: %d (%s bytes read, %s bytes written)\n' "$persons" \
        "$(wc -c < "$work/people.ged")" "$bytes"
    printf '  import (baseline): %6d ms\n' "$best_import"
    printf '  export:            %6d ms (%sx the import, target at most 2x)\n' "$best_export" \
        "$(ratio "$best_export" "$best_import")"
done
printf 'growth from 10,000 to 100,000 persons: export %sx (target at most 11x), import %sx\n' \
    "$(ratio "${export[100000]}" "${export[10000]}")" "$(ratio "${import[100000]}" "${import[10000]}")"
