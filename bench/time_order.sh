#!/usr/bin/env bash
# What the order of dates costs, in one run:
# - 1,000,000 dates of one calendar (a third each days, months and years)
#   sorted with the date comparison (the baseline), with `ZuvTimeOrder`, and
#   by places worked out once for each date first; then dates that mix in
#   other calendars and centuries, sorted with the order and by places;
# - the database group's time span over 100,000 events at the units day and
#   century, in instructions that callgrind counts inside `getTimeSpan`,
#   beside the same program built from the tree before dates had an order
#   (the first parent of the merge that brought it, ccaee57; built once under
#   build/before-order, from the git repository URDAL_REPO, by default here);
# - a fresh event view in date order over 100,000 events, one in twenty a
#   period, which keys its periods by date and stacks them in lanes.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
. bench/before_tree.sh
require_at_most "$0" 0 "$@"
build_release time_order_bench time_span_bench

before=build/before-order
build_before order ccaee57^1 time_span_bench time_span_bench.cpp

# Instructions inside the group's time span, asked once.
instructions() {
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='ZuvDatabaseGroup::getTimeSpan*' "$1" 100000 "$2" 1 >/dev/null 2>&1
    sed -n 's/^summary: //p' "$out"
    rm -f "$out"
}

read -r n less order places mixedOrder mixedPlaces < <(build/bin/time_order_bench sort 1000000)
awk -v n="$n" -v l="$less" -v o="$order" -v p="$places" -v mo="$mixedOrder" -v mp="$mixedPlaces" \
    'BEGIN {
    printf "sorting %d dates          time (ms)  against the comparison\n", n
    printf "one calendar, comparison %10.1f  x1.00\n", l
    printf "one calendar, order      %10.1f  x%.2f\n", o, o / l
    printf "one calendar, places     %10.1f  x%.2f\n", p, p / l
    printf "mixed, order             %10.1f  x%.2f\n", mo, mo / l
    printf "mixed, places            %10.1f  x%.2f\n", mp, mp / l
}'

printf "\ntime span of 100,000 events  instructions  before the order  against it\n"
for unit in day century; do
    now=$(instructions build/bin/time_span_bench "$unit")
    old=$(instructions "$before/build/bin/time_span_bench" "$unit")
    awk -v u="$unit" -v a="$now" -v b="$old" \
        'BEGIN { printf "unit %-8s %20.1f M %14.1f M  x%.2f\n", u, a / 1e6, b / 1e6, a / b }'
done

read -r n layout < <(build/bin/time_order_bench layout 100000)
printf "\nfresh event view in date order, %d events with periods: %.1f ms\n" "$n" "$layout"
