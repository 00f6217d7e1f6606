#!/usr/bin/env bash
# Follows changes of the model in an event view sorted by date, over generated
# databases of 10,000 and 100,000 events (the overview cache's generator), each
# in a fresh process: 1,000 deletions, 1,000 changes of date and 1,000
# creations, each with its notification, beside one full remap of the same
# view. Times are CPU time, as the machine is shared. Prints each batch
# (model changes and notifications) against the remap,
# and what one notification costs at each size.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target follow_view_bench -j3 >/dev/null

read -r n1 r1 dt1 dn1 mt1 mn1 ct1 cn1 < <(build/bin/follow_view_bench 10000)
read -r n2 r2 dt2 dn2 mt2 mn2 ct2 cn2 < <(build/bin/follow_view_bench 100000)
awk -v n1="$n1" -v r1="$r1" -v dt1="$dt1" -v dn1="$dn1" -v mt1="$mt1" -v mn1="$mn1" \
    -v ct1="$ct1" -v cn1="$cn1" -v n2="$n2" -v r2="$r2" -v dt2="$dt2" -v dn2="$dn2" \
    -v mt2="$mt2" -v mn2="$mn2" -v ct2="$ct2" -v cn2="$cn2" 'BEGIN {
    printf "events     remap (ms)  1000 deletions (ms)  1000 changes (ms)  1000 creations (ms)\n"
    printf "%-10d %10.1f %20.1f %18.1f %20.1f\n", n1, r1, dt1, mt1, ct1
    printf "%-10d %10.1f %20.1f %18.1f %20.1f\n", n2, r2, dt2, mt2, ct2
    printf "at %d events, each batch against one remap: deletions x%.2f, changes x%.2f, creations x%.2f\n",
           n2, dt2 / r2, mt2 / r2, ct2 / r2
    printf "one notification (us)   deletion  change  creation\n"
    printf "%-23d %9.1f %7.1f %9.1f\n", n1, dn1, mn1, cn1
    printf "%-23d %9.1f %7.1f %9.1f\n", n2, dn2, mn2, cn2
    printf "x%.0f events: one notification costs x%.2f (deletion), x%.2f (change), x%.2f (creation)\n",
           n2 / n1, dn2 / dn1, mn2 / mn1, cn2 / cn1
}'
