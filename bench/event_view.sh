#!/usr/bin/env bash
# Lays out and draws an event view with every row on screen, over generated
# databases of 10,000 and 100,000 events (the overview cache's generator):
# the event table built over all rows, then attached to a view and rendered
# into a device that draws nothing; beside a bare sort of the same events by
# start date. Prints how each grows against n log n.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
require_at_most "$0" 0 "$@"
build_release event_view_bench

read -r n1 l1 d1 b1 < <(build/bin/event_view_bench 10000)
read -r n2 l2 d2 b2 < <(build/bin/event_view_bench 100000)
awk -v n1="$n1" -v l1="$l1" -v d1="$d1" -v b1="$b1" \
    -v n2="$n2" -v l2="$l2" -v d2="$d2" -v b2="$b2" 'BEGIN {
    printf "events     layout (ms)  attach+render (ms)  bare sort (ms)\n"
    printf "%-10d %11.1f %19.1f %15.1f\n", n1, l1, d1, b1
    printf "%-10d %11.1f %19.1f %15.1f\n", n2, l2, d2, b2
    printf "x%.0f events: layout x%.1f, attach+render x%.1f, bare sort x%.1f; n log n x%.1f\n",
           n2 / n1, l2 / l1, d2 / d1, b2 / b1, (n2 * log(n2)) / (n1 * log(n1))
}'
