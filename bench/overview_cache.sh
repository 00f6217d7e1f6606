#!/usr/bin/env bash
# Remaps the overview cache of an event view, in date order, over generated
# databases of 10,000 and 100,000 events, beside a bare stable sort of the
# same date keys, and beside that sort followed by a visit of the objects in
# date order; prints how each grows against n log n. The tree column is
# the event tree alone, built again from the rows.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
require_at_most "$0" 0 "$@"
build_release overview_cache_bench

read -r n1 r1 t1 b1 w1 < <(build/bin/overview_cache_bench 10000)
read -r n2 r2 t2 b2 w2 < <(build/bin/overview_cache_bench 100000)
awk -v n1="$n1" -v r1="$r1" -v t1="$t1" -v b1="$b1" -v w1="$w1" \
    -v n2="$n2" -v r2="$r2" -v t2="$t2" -v b2="$b2" -v w2="$w2" 'BEGIN {
    printf "events     remap (ms)  of which tree (ms)  bare stable_sort (ms)  sort + walk (ms)\n"
    printf "%-10d %10.1f %19.1f %22.1f %17.1f\n", n1, r1, t1, b1, w1
    printf "%-10d %10.1f %19.1f %22.1f %17.1f\n", n2, r2, t2, b2, w2
    printf "x%.0f events: remap x%.1f, tree x%.1f, bare sort x%.1f, sort + walk x%.1f; n log n x%.1f\n",
           n2 / n1, r2 / r1, t2 / t1, b2 / b1, w2 / w1, (n2 * log(n2)) / (n1 * log(n1))
}'
