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
# goal: no faster).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target follow_family_view_bench -j3 >/dev/null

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
