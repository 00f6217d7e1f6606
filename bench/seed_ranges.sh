#!/usr/bin/env bash
# Runs a seeded check program of build/bin over SEEDS seeds (3,000 by
# default) from FIRST (1), split among JOBS processes (3), each given its
# first seed, its count and the further arguments. Prints what the programs
# print and the time taken; fails when any of them did.
#   bench/seed_ranges.sh PROGRAM [ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
shift
seeds=${SEEDS:-3000}
first=${FIRST:-1}
jobs=${JOBS:-3}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target "$program" -j3 >/dev/null

start=$(date +%s)
share=$(((seeds + jobs - 1) / jobs))
pids=()
for ((job = 0; job < jobs; ++job)); do
    from=$((first + job * share))
    count=$((seeds - job * share < share ? seeds - job * share : share))
    ((count > 0)) || continue
    "build/bin/$program" "$from" "$count" "$@" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
echo "$seeds seeds from $first ($*) in $(($(date +%s) - start)) s"
exit "$status"
