#!/usr/bin/env bash
# Imports generated GEDCOM files of 10,000 and 100,000 persons and exports
# each database as GEDCOM again, in a fresh process as a user opens a file and
# saves it; the import of the same file in the same process is the baseline.
# The export should cost at most twice the import and grow linearly: ten
# times the persons at most eleven times the time. Wall time is what the user
# waits; processor time is shown beside it, as a busy machine disturbs it less.
# Each figure is the median of RUNS (9) fresh processes.
#   bench/gedcom_export.sh [--without prefetching|batching|both]
# With --without, the export is also built without the tricks named (asking
# ahead for memory, handling the persons in batches), in build-without-WHAT/,
# and run in turn with the full one: its figures show what the tricks earn.
set -euo pipefail
cd "$(dirname "$0")/.."
without=()
runs=${RUNS:-9}
. bench/whole_number.sh
. bench/release_build.sh
usage="[RUNS=runs] $0 [--without prefetching|batching|both]"
if [[ ${1:-} == --without ]]; then
    case "${2:-}" in
        prefetching) without=(-DURDAL_NO_PREFETCH) ;;
        batching) without=(-DURDAL_NO_BATCHING) ;;
        both) without=(-DURDAL_NO_PREFETCH -DURDAL_NO_BATCHING) ;;
        *) refuse_arguments "$usage" "--without: one of prefetching, batching or both, not \"${2:-}\"" ;;
    esac
    require_at_most "$usage" 2 "$@"
else
    require_at_most "$usage" 0 "$@"
fi
require_whole_number "$usage" RUNS "$runs"
tools/setup.sh
build_release gedcom_export_bench
programs=(build/bin/gedcom_export_bench)
if ((${#without[@]})); then
    plain="build-without-$2"
    cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="${without[*]}" >/dev/null
    cmake --build "$plain" --target gedcom_export_bench -j3 >/dev/null
    programs+=("$plain/bin/gedcom_export_bench")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { tr ' ' '\n' <<< "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A figure times bytes
sizes=(10000 100000)
for persons in "${sizes[@]}"; do bench/gedcom_people.sh "$persons" > "$work/people-$persons.ged"; done
# The median of several fresh processes, so that neither a busy moment of
# the machine nor a lucky one decides; the sizes take turns, so that a
# machine that gets busier or quieter during the run bends both alike.
for _ in $(seq "$runs"); do
    for persons in "${sizes[@]}"; do
        out=$(build/bin/gedcom_export_bench "$work/people-$persons.ged" "$work/out-$persons.ged")
        for step in import export; do
            read -r wall cpu < <(awk -v step="$step" '$1 == step { print $2, $3 }' <<< "$out")
            times[$step.$persons]+="$wall "
            times[${step}_cpu.$persons]+="$cpu "
        done
        bytes[$persons]=$(awk '/^bytes/ { print $2 }' <<< "$out")
        if ((${#programs[@]} > 1)); then
            out=$("${programs[1]}" "$work/people-$persons.ged" "$work/out-$persons.ged")
            read -r wall cpu < <(awk '$1 == "export" { print $2, $3 }' <<< "$out")
            times[plain.$persons]+="$wall "
            times[plain_cpu.$persons]+="$cpu "
        fi
    done
done
for persons in "${sizes[@]}"; do
    for key in import export import_cpu export_cpu; do
        figure[$key]=$(median "${times[$key.$persons]% }")
        figure[$key.$persons]=${figure[$key]}
    done
    printf 'persons: %d (%s bytes read, %s bytes written)\n' "$persons" \
        "$(wc -c < "$work/people-$persons.ged")" "${bytes[$persons]}"
    printf '  import (baseline): %6d ms (processor %6d ms)\n' "${figure[import]}" "${figure[import_cpu]}"
    printf '  export:            %6d ms (processor %6d ms): %sx the import (processor %sx), target at most 2x\n' \
        "${figure[export]}" "${figure[export_cpu]}" "$(ratio "${figure[export]}" "${figure[import]}")" \
        "$(ratio "${figure[export_cpu]}" "${figure[import_cpu]}")"
    if ((${#programs[@]} > 1)); then
        plain=$(median "${times[plain.$persons]% }")
        plain_cpu=$(median "${times[plain_cpu.$persons]% }")
        printf '  export without %s: %6d ms (processor %6d ms): the full export takes %sx (processor %sx)\n' \
            "$2" "$plain" "$plain_cpu" "$(ratio "${figure[export]}" "$plain")" \
            "$(ratio "${figure[export_cpu]}" "$plain_cpu")"
    fi
done
printf 'growth from 10,000 to 100,000 persons: export %sx (processor %sx), target at most 11x; import %sx (processor %sx)\n' \
    "$(ratio "${figure[export.100000]}" "${figure[export.10000]}")" \
    "$(ratio "${figure[export_cpu.100000]}" "${figure[export_cpu.10000]}")" \
    "$(ratio "${figure[import.100000]}" "${figure[import.10000]}")" \
    "$(ratio "${figure[import_cpu.100000]}" "${figure[import_cpu.10000]}")"
