#!/usr/bin/env bash
# What one edit of each kind costs as the family tree grows: generated
# GEDCOM files of 10,000, 40,000 and 160,000 persons (bench/gedcom_people.sh),
# each imported in a fresh process under callgrind, which counts the
# instructions of each kind's edits alone (bench/edit_kinds_bench.cpp: EDITS
# edits a kind, 50 by default), with an event view following the edits and
# with none. The same program built from the tree before relations' ties
# were found through their mirrors (b00587e; built once under
# build/before-relation-lookup, from the git repository URDAL_REPO, by
# default here) runs beside it. Prints, for each kind, the instructions of
# one edit at each size, before and now, and the growth from the smallest
# size to the largest (the goal: at most x2 over sixteen times the persons).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/callgrind_dumps.sh
. bench/before_tree.sh
. bench/whole_number.sh
. bench/release_build.sh
count_setting edits EDITS 50 "$@"
build_release edit_kinds_bench

before=build/before-relation-lookup
build_before relation-lookup b00587e edit_kinds_bench edit_kinds_bench.cpp family_tree.h view_shape.h

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(10000 40000 160000)
for size in "${sizes[@]}"; do bench/gedcom_people.sh "$size" >"$work/$size.ged"; done

# "KIND INSTRUCTIONS-A-EDIT" lines of one run, from the dump of each kind.
count() {
    callgrind_per_item "$work/$1-$2-$3" "$4/bin/edit_kinds_bench" "$work/$3.ged" "$2" "$edits"
}

for view in none view; do
    for size in "${sizes[@]}"; do
        count now "$view" "$size" build >"$work/now-$view-$size.edits" &
        now_job=$!
        count before "$view" "$size" "$before/build" >"$work/before-$view-$size.edits" &
        before_job=$!
        # Each by its process id: a count that failed, after showing its log,
        # fails the run once both are done.
        failed=0
        wait "$now_job" || failed=1
        wait "$before_job" || failed=1
        ((!failed)) || exit 1
    done
done

for view in none view; do
    echo
    echo "instructions of one edit, $([ "$view" = view ] && echo "an event view following" || echo "no view")"
    printf "%-16s %10s %10s %10s %8s   %10s %10s %10s %8s\n" kind "10k now" "40k now" "160k now" \
        growth "10k before" "40k before" "160k before" growth
    join "$work/now-$view-10000.edits" "$work/now-$view-40000.edits" |
        join - "$work/now-$view-160000.edits" | join - "$work/before-$view-10000.edits" |
        join - "$work/before-$view-40000.edits" | join - "$work/before-$view-160000.edits" |
        awk '{ printf "%-16s %10d %10d %10d %7.2fx   %10d %10d %10d %7.2fx\n",
                      $1, $2, $3, $4, $4 / $2, $5, $6, $7, $7 / $5 }'
done
