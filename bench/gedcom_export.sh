#!/usr/bin/env bash
# Imports generated GEDCOM files of 10,000 and 100,000 persons and exports
# each database as GEDCOM again, in a fresh process as a user opens a file and
# saves it; the import of the same file in the same process is the baseline.
# The export should cost at most twice the import and grow linearly: ten
# times the persons at most eleven times the time. Wall time is what the user
# waits; processor time is shown beside it, as a busy machine disturbs it less.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target gedcom_export_bench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
lower() { awk -v a="$1" -v b="${2:-$1}" 'BEGIN { print (a < b ? a : b) }'; }

declare -A best
for persons in 10000 100000; do
    bench/gedcom_people.sh "$persons" > "$work/people.ged"
    # The best of three fresh processes, so that a busy moment of the machine
    # does not count.
    for key in import export import_cpu export_cpu; do best[$key]=""; done
    for _ in 1 2 3; do
        out=$(build/bin/gedcom_export_bench "$work/people.ged" "$work/out.ged")
        for step in import export; do
            read -r wall cpu < <(awk -v step="$step" '$1 == step { print $2, $3 }' <<< "$out")
            best[$step]=$(lower "$wall" "${best[$step]}")
            best[${step}_cpu]=$(lower "$cpu" "${best[${step}_cpu]}")
        done
        bytes=$(awk '/^bytes/ { print $2 }' <<< "$out")
    done
    for key in import export import_cpu export_cpu; do best[$key.$persons]=${best[$key]}; done
    printf 'persons: %d (%s bytes read, %s bytes written)\n' "$persons" \
        "$(wc -c < "$work/people.ged")" "$bytes"
    printf '  import (baseline): %6d ms (processor %6d ms)\n' "${best[import]}" "${best[import_cpu]}"
    printf '  export:            %6d ms (processor %6d ms): %sx the import (processor %sx), target at most 2x\n' \
        "${best[export]}" "${best[export_cpu]}" "$(ratio "${best[export]}" "${best[import]}")" \
        "$(ratio "${best[export_cpu]}" "${best[import_cpu]}")"
done
printf 'growth from 10,000 to 100,000 persons: export %sx (processor %sx), target at most 11x; import %sx (processor %sx)\n' \
    "$(ratio "${best[export.100000]}" "${best[export.10000]}")" \
    "$(ratio "${best[export_cpu.100000]}" "${best[export_cpu.10000]}")" \
    "$(ratio "${best[import.100000]}" "${best[import.10000]}")" \
    "$(ratio "${best[import_cpu.100000]}" "${best[import_cpu.10000]}")"
