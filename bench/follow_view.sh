#!/usr/bin/env bash
# Follows changes of the model in an event view sorted by date and shown in a
# window at its last rows, over generated databases of 10,000 and 100,000
# events (the overview cache's generator, one event in ten left without a
# date), each in a fresh process: 1,000 deletions, 1,000 changes of date,
# 1,000 dates taken away and 1,000 creations, each with its notification,
# beside one full remap of the same view. Times are CPU time, as the machine
# is shared. Then 32,000 more changes of date, as in a view open for a long
# time: the process's resident memory and the tree's slots before and after,
# beside the items the tree holds. Each size runs RUNS times (5 by default),
# the sizes taking turns so that a busy spell of the machine strikes both; the
# figures are the medians of the runs, with the spread of the remap and of one
# notification. Prints each batch (model changes and notifications) against
# the remap, what one notification costs at each size, and the memory of the
# view open for long.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
count_setting runs RUNS 5 "$@"
build_release follow_view_bench

for ((run = 0; run < runs; ++run)); do
    build/bin/follow_view_bench 10000
    build/bin/follow_view_bench 100000
done | awk -v runs="$runs" '
function median(list,    values, n, i, j, t) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i) {
        for (j = i; j > 1 && values[j - 1] > values[j]; --j) {
            t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
        }
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
function spread(list,    values, n, i, low, high) {
    n = split(list, values, " ")
    low = high = values[1]
    for (i = 2; i <= n; ++i) {
        if (values[i] < low) low = values[i]
        if (values[i] > high) high = values[i]
    }
    return sprintf("%.1f-%.1f", low, high)
}
{
    if (!($1 in seen)) { sizes[++count] = $1; seen[$1] = 1 }
    for (field = 2; field <= 15; ++field) runsOf[$1, field] = runsOf[$1, field] " " $field
}
END {
    for (s = 1; s <= count; ++s) {
        for (field = 2; field <= 15; ++field) m[s, field] = median(runsOf[sizes[s], field])
    }
    printf "medians of %d fresh processes a size\n", runs
    printf "events     remap (ms)  1000 deletions (ms)  1000 changes (ms)  1000 dates taken (ms)  1000 creations (ms)\n"
    for (s = 1; s <= count; ++s) {
        printf "%-10d %10.1f %20.1f %18.1f %22.1f %20.1f\n", sizes[s], m[s, 2], m[s, 3], m[s, 5],
               m[s, 7], m[s, 9]
    }
    printf "at %d events, each batch against one remap: deletions x%.2f, changes x%.2f, dates taken x%.2f, creations x%.2f\n",
           sizes[count], m[count, 3] / m[count, 2], m[count, 5] / m[count, 2],
           m[count, 7] / m[count, 2], m[count, 9] / m[count, 2]
    printf "one notification (us)   deletion  change  date taken  creation\n"
    for (s = 1; s <= count; ++s) {
        printf "%-23d %9.1f %7.1f %11.1f %9.1f\n", sizes[s], m[s, 4], m[s, 6], m[s, 8], m[s, 10]
    }
    printf "x%.0f events: one notification costs x%.2f (deletion), x%.2f (change), x%.2f (date taken), x%.2f (creation)\n",
           sizes[count] / sizes[1], m[count, 4] / m[1, 4], m[count, 6] / m[1, 6],
           m[count, 8] / m[1, 8], m[count, 10] / m[1, 10]
    printf "after 32000 more changes   memory (MB)      tree slots           items\n"
    for (s = 1; s <= count; ++s) {
        printf "%-26d %5.1f -> %-7.1f %7d -> %-9d %d\n", sizes[s], m[s, 11] / 1024,
               m[s, 12] / 1024, m[s, 13], m[s, 14], m[s, 15]
    }
    printf "spread of the runs     remap (ms)     one change (us)  one date taken (us)\n"
    for (s = 1; s <= count; ++s) {
        printf "%-22d %-14s %-16s %s\n", sizes[s], spread(runsOf[sizes[s], 2]),
               spread(runsOf[sizes[s], 6]), spread(runsOf[sizes[s], 8])
    }
}'
