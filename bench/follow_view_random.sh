#!/usr/bin/env bash
# Open event views against views laid out afresh, over many seeds of random
# edits (the suite runs four): each seed builds a random database, opens
# views in every sort order, some with a free filter, and after each of 40
# batches of edits (BATCHES) checks that the model holds together, compares
# every view in full with a fresh one, and checks that the items expanded
# between batches are still expanded while their rows and items stay.
# SEEDS seeds (3,000 by default) from FIRST (1) run in JOBS processes (3).
# Prints every drift, the seeds run and the time taken; fails when a view
# drifted.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${SEEDS:-3000}
first=${FIRST:-1}
jobs=${JOBS:-3}
batches=${BATCHES:-40}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target follow_view_random_bench -j3 >/dev/null

start=$(date +%s)
share=$(((seeds + jobs - 1) / jobs))
pids=()
for ((job = 0; job < jobs; ++job)); do
    from=$((first + job * share))
    count=$((seeds - job * share < share ? seeds - job * share : share))
    ((count > 0)) || continue
    build/bin/follow_view_random_bench "$from" "$count" "$batches" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
echo "$seeds seeds from $first, $batches batches each, in $(($(date +%s) - start)) s"
exit "$status"
