#!/usr/bin/env bash
# Imports generated GEDCOM files (by default of 100,000 and 1,000,000 persons
# and their families) as a user meets it: a fresh process that reads the file
# once into a database. Its wall time and peak resident memory are printed
# beside those of a minimal C++ reader that only builds the same file's
# syntax tree, also a fresh process: what any GEDCOM library pays before it
# makes anything of the data. Each figure is the median of five runs. The
# import should take at most 1.25 times the reader and peak at most at four
# times the file's size. Then, for the smallest file, the passes of one
# process (split, reader alone, import, bare objects) that show where the
# time goes.
#   bench/gedcom_import.sh [PERSONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000)
. bench/whole_number.sh
. bench/release_build.sh
for persons in "${sizes[@]}"; do require_whole_number "$0 [PERSONS...]" PERSONS "$persons"; done
tools/setup.sh
build_release gedcom_bench gedcom_tree_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "WALL CPU KILOBYTES": the median wall time, the median processor time
# (user and system, which a busy machine inflates less than the wall time)
# and the median peak resident memory of five fresh runs of the command.
fresh() {
    local run
    for run in 1 2 3 4 5; do
        /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null
        awk '{ print $1, $2 + $3, $4 }' "$work/time"
    done > "$work/runs"
    local column
    for column in 1 2 3; do
        cut -d' ' -f"$column" "$work/runs" | sort -g | sed -n 3p
    done | paste -sd' '
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

for persons in "${sizes[@]}"; do
    bench/gedcom_people.sh "$persons" > "$work/people.ged"
    bytes=$(wc -c < "$work/people.ged")
    read -r tree_s tree_cpu tree_k < <(fresh build/bin/gedcom_tree_bench "$work/people.ged")
    read -r import_s import_cpu import_k < <(fresh build/bin/gedcom_bench import "$work/people.ged")
    printf 'persons: %d (%s lines, %s MB)\n' "$persons" "$(wc -l < "$work/people.ged")" \
        "$(megabytes $((bytes / 1024)))"
    printf '  syntax tree: %6.2f s (%6.2f s cpu), peak %5s MB (%sx the file)\n' "$tree_s" \
        "$tree_cpu" "$(megabytes "$tree_k")" "$(ratio $((tree_k * 1024)) "$bytes")"
    printf '  import:      %6.2f s (%6.2f s cpu), peak %5s MB (%sx the file)\n' "$import_s" \
        "$import_cpu" "$(megabytes "$import_k")" "$(ratio $((import_k * 1024)) "$bytes")"
    printf '  import / syntax tree: %sx the wall time, %sx the cpu time\n' \
        "$(ratio "$import_s" "$tree_s")" "$(ratio "$import_cpu" "$tree_cpu")"
done

bench/gedcom_people.sh "${sizes[0]}" > "$work/people.ged"
printf 'passes of one process over %d persons (best of three):\n' "${sizes[0]}"
build/bin/gedcom_bench compare "$work/people.ged"
