#!/usr/bin/env bash
# What watching a deep tree costs the file manager's pool: a chain of folders,
# each inside the one before, beside the baseline of as many folders side by
# side under one root, for each count of folders given (250, 500 and 1,000 by
# default). Each figure is the median of five fresh processes, in wall and in
# processor milliseconds (other work on the machine makes the wall times
# noisy: the processor times hold better):
# - scan, then watch: the tree is on disk; the pool scans it, then watches
#   every folder, as the core starts;
# - settle: the pool watches an empty root; the folders are made one by one
#   (and a file in the last), until the pool, with notifications alone,
#   holds them all.
# Then the chain's figures over those side by side at each count (the goal
# at 500: at most 2), and how the chain's figures grow from the smallest
# count to the largest beside its number of folders (the goal: no faster).
# Last, a chain of each depth of URDAL_DEEP_COUNTS (250 to 1,250 by
# default) is taken in not recursive, then made recursive and out of date,
# and updated again and again with no pause until the pool holds it: the
# updates it took, the time to settle, and one more update that finds
# nothing changed (the goal: a time that grows as the depth does).
#
# Usage: bench/fm_watch.sh [count...]
set -euo pipefail
cd "$(dirname "$0")/.."
counts=("$@")
((${#counts[@]})) || counts=(250 500 1000)
read -r -a deep_counts <<<"${URDAL_DEEP_COUNTS:-250 500 750 1000 1250}"
. bench/whole_number.sh
. bench/release_build.sh
usage="[URDAL_DEEP_COUNTS=\"depth...\"] $0 [count...]"
for count in "${counts[@]}"; do require_whole_number "$usage" count "$count"; done
((${#deep_counts[@]})) || refuse_arguments "$usage" "URDAL_DEEP_COUNTS: no depth"
for count in "${deep_counts[@]}"; do require_whole_number "$usage" URDAL_DEEP_COUNTS "$count"; done
runs=5
tools/setup.sh
build_release fm_watch_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

make_tree() {
    local shape=$1 count=$2 root=$3 i
    mkdir -p "$root"
    if [[ $shape == chain ]]; then
        mkdir -p "$root/$(printf 'd/%.0s' $(seq "$count"))"
    else
        for i in $(seq 0 $((count - 1))); do mkdir "$root/d$i"; done
    fi
}

# figures[<shape><count> <step> wall|cpu]: the medians of the runs.
declare -A figures
steps=(scan watch settle)
printf '%-6s %7s' shape folders
for step in "${steps[@]}"; do printf ' %17s' "$step ms wall/cpu"; done
echo
for count in "${counts[@]}"; do
    for shape in side chain; do
        tree="$work/$shape$count"
        make_tree "$shape" "$count" "$tree"
        : >"$work/out"
        for _ in $(seq $runs); do
            build/bin/fm_watch_bench watch "$tree" >>"$work/out"
            rm -rf "$work/empty" && mkdir "$work/empty"
            build/bin/fm_watch_bench settle "$work/empty" "$shape" "$count" >>"$work/out"
        done
        rm -rf "$tree" "$work/empty"
        printf '%-6s %7d' "$shape" "$count"
        for step in "${steps[@]}"; do
            for column in 2 3; do
                value=$(awk -v s="$step" -v c=$column '$1 == s { print $c }' "$work/out" | median)
                figures[$shape$count $step $column]=$value
            done
            printf ' %8.1f %8.1f' "${figures[$shape$count $step 2]}" \
                "${figures[$shape$count $step 3]}"
        done
        echo
    done
done

# "<wall ratio> x wall, <processor ratio> x cpu" of one step between two runs.
ratios() {
    awk -v w1="${figures[$1 $3 2]}" -v w2="${figures[$2 $3 2]}" \
        -v c1="${figures[$1 $3 3]}" -v c2="${figures[$2 $3 3]}" \
        'BEGIN { printf "%.2f x wall, %.2f x cpu", w1 / w2, c1 / (c2 > 0 ? c2 : 0.1) }'
}
echo "chain over side by side (goal at 500: at most 2):"
for count in "${counts[@]}"; do
    for step in "${steps[@]}"; do
        printf '  %5d folders %-7s %s\n' "$count" "$step" "$(ratios "chain$count" "side$count" "$step")"
    done
done
first=${counts[0]} last=${counts[-1]}
if ((last != first)); then
    echo "chain growth from $first to $last folders, $(awk -v a="$last" -v b="$first" \
        'BEGIN { printf "%.2f", a / b }') x as many (goal: no faster):"
    for step in "${steps[@]}"; do
        printf '  %-7s %s\n' "$step" "$(ratios "chain$last" "chain$first" "$step")"
    done
fi

printf '\n%-6s %7s %17s %17s\n' depth updates "settle ms wall/cpu" "poll ms wall/cpu"
for count in "${deep_counts[@]}"; do
    : >"$work/out"
    for _ in $(seq $runs); do
        rm -rf "$work/deep" && mkdir "$work/deep"
        build/bin/fm_watch_bench recursive "$work/deep" "$count" >>"$work/out"
    done
    rm -rf "$work/deep"
    column() { awk -v s="$1" -v c="$2" '$1 == s { print $c }' "$work/out" | median; }
    printf '%-6d %7d %8.1f %8.1f %8.1f %8.1f\n' "$count" "$(column recursive 4)" \
        "$(column recursive 2)" "$(column recursive 3)" "$(column poll 2)" "$(column poll 3)"
done
