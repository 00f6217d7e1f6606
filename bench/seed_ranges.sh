#!/usr/bin/env bash
# Runs a seeded check program of build/bin over SEEDS seeds (3,000 by
# default) from FIRST (1), split among JOBS processes (3), each given its
# first seed, its count and the further counts, each given here as
# NAME=COUNT, the name naming it when it is refused. Prints what the
# programs print and the time taken; fails when any of them did.
#   bench/seed_ranges.sh PROGRAM [NAME=COUNT...]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${SEEDS:-3000}
first=${FIRST:-1}
jobs=${JOBS:-3}
. bench/whole_number.sh
. bench/release_build.sh
usage="[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] $0 PROGRAM [NAME=COUNT...]"
program=${1:-}
if [[ ! $program =~ ^[a-z0-9_]+$ ]] || ! grep -qs '"bench/seed_range.h"' "bench/$program.cpp"; then
    refuse_arguments "$usage" "PROGRAM: a seeded check of bench/, not \"$program\""
fi
shift
counts=()
for argument in "$@"; do
    [[ $argument == *=* ]] || refuse_arguments "$usage" "\"$argument\": not NAME=COUNT"
    require_whole_number "$usage" "${argument%%=*}" "${argument#*=}"
    counts+=("${argument#*=}")
done
require_whole_number "$usage" SEEDS "$seeds"
require_whole_number "$usage" FIRST "$first" 0
require_whole_number "$usage" JOBS "$jobs"
build_release "$program"

start=$(date +%s)
share=$(((seeds + jobs - 1) / jobs))
pids=()
for ((job = 0; job < jobs; ++job)); do
    from=$((first + job * share))
    count=$((seeds - job * share < share ? seeds - job * share : share))
    ((count > 0)) || continue
    "build/bin/$program" "$from" "$count" "${counts[@]}" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
echo "$seeds seeds from $first (${counts[*]}) in $(($(date +%s) - start)) s"
exit "$status"
