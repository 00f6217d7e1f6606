#!/usr/bin/env bash
# Follows single edits of a family tree in an open event view: generated
# GEDCOM files of 10,000 and 100,000 persons (bench/gedcom_people.sh), each
# imported in a fresh process that opens a view sorted by date, times one
# fresh layout of it, then 1,000 renamed persons and 1,000 re-dated births,
# each dispatched alone, and checks the view against a fresh one. Times are
# CPU time, as the machine is shared. Each size runs RUNS times (5 by
# default), the sizes taking turns; the figures are the medians of the runs.
# Prints the edits against one fresh layout (the goal: at most 1 at 10,000
# persons), what one edit costs at each size (its notification and its
# model change), and how that grows beside log(100,000)/log(10,000) (the
# goal: no faster). Where valgrind is installed, each size also runs once
# under callgrind, which counts the instructions of the edits alone: the
# work of an edit, apart from how much of the model the processor's caches
# hold (all of it at 10,000 persons, little at 100,000).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
count_setting runs RUNS 5 "$@"
build_release follow_family_view_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(10000 100000)
for size in "${sizes[@]}"; do bench/gedcom_people.sh "$size" >"$work/$size.ged"; done

for ((run = 0; run < runs; ++run)); do
    for size in "${sizes[@]}"; do
        build/bin/follow_family_view_bench "$work/$size.ged" >>"$work/$size.runs"
    done
done

# The median of one column of a size's runs.
median() {
    cut -d' ' -f"$2" "$work/$1.runs" | sort -g |
        awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "medians of $runs fresh processes a size"
printf "%-10s %18s %18s %15s %14s\n" persons "fresh layout (ms)" "edits (ms)" "edits / layout" \
    "one edit (us)"
for size in "${sizes[@]}"; do
    read -r persons _ _ count <"$work/$size.runs"
    awk -v p="$persons" -v l="$(median "$size" 2)" -v e="$(median "$size" 3)" -v n="$count" \
        'BEGIN { printf "%-10d %18.1f %11.1f (%4d) %15.2f %14.1f\n", p, l, e, n, e / l, e * 1000 / n }'
done | tee "$work/table"
awk '{ persons[NR] = $1; edit[NR] = $NF }
END {
    printf "one edit at %d persons against %d: x%.2f (log ratio x%.2f)\n", persons[2], persons[1],
           edit[2] / edit[1], log(persons[2]) / log(persons[1])
}' "$work/table"

command -v valgrind >/dev/null || exit 0
for size in "${sizes[@]}"; do
    valgrind --tool=callgrind --toggle-collect='*renamePersons*' --toggle-collect='*redateBirths*' \
        --callgrind-out-file="$work/$size.callgrind" build/bin/follow_family_view_bench \
        "$work/$size.ged" 2>"$work/$size.valgrind" >/dev/null ||
        { cat "$work/$size.valgrind" >&2; exit 1; }
    read -r persons _ _ count <"$work/$size.runs"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$size.valgrind" |
        awk -v p="$persons" -v n="$count" '{ printf "%d %.0f\n", p, $1 / n }'
done >"$work/instructions"
awk '{ persons[NR] = $1; work[NR] = $2; printf "instructions of one edit at %d persons: %d\n", $1, $2 }
END {
    printf "at %d persons against %d: x%.2f (log ratio x%.2f)\n", persons[2], persons[1],
           work[2] / work[1], log(persons[2]) / log(persons[1])
}' "$work/instructions"
