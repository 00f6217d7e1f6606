#!/usr/bin/env bash
# Remaps the overview cache of an event view, in date order, over generated
# databases of 10,000 and 100,000 events, beside a bare stable sort of the
# same date keys; prints how each grows against n log n.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target overview_cache_bench -j3 >/dev/null

read -r small small_remap small_bare < <(build/bin/overview_cache_bench 10000)
read -r large large_remap large_bare < <(build/bin/overview_cache_bench 100000)
awk -v n1="$small" -v r1="$small_remap" -v b1="$small_bare" \
    -v n2="$large" -v r2="$large_remap" -v b2="$large_bare" 'BEGIN {
    nlogn = (n2 * log(n2)) / (n1 * log(n1))
    printf "events     remap (ms)  bare stable_sort (ms)  remap/bare\n"
    printf "%-10d %10.1f %22.1f %11.1f\n", n1, r1, b1, r1 / b1
    printf "%-10d %10.1f %22.1f %11.1f\n", n2, r2, b2, r2 / b2
    printf "growth x%.0f events: remap x%.1f, bare sort x%.1f, n log n x%.1f\n",
           n2 / n1, r2 / r1, b2 / b1, nlogn
}'
