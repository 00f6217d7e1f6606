#!/usr/bin/env bash
# Mirrors generated trees of 100,000 files with the file manager's pool: one
# directory holding them all, 100 directories of 1,000 and 1,000 directories of
# 100 under one root. Each tree is scanned by a fresh process, as at start,
# five times, beside `find DIR -printf '%p %s %T@\n'` over the same tree run as
# often, with a warm cache; the medians are printed, in wall and in processor
# time, with the first scan's share of find's, and the scan's peak memory.
# Other work on the machine makes the wall times noisy: the processor times
# hold better.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count count files 100000 "$@"
runs=5
tools/setup.sh
build_release fm_scan_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A tree of $2 directories of $3 files each under $1.
make_tree() {
    local d
    for d in $(seq -f 'd%04g' 0 $(($2 - 1))); do
        mkdir -p "$1/$d"
        (cd "$1/$d" && seq -f 'f%06g.dat' 0 $(($3 - 1)) | xargs touch)
    done
}
mkdir -p "$work/flat"
(cd "$work/flat" && seq -f 'f%06g.txt' 0 $((count - 1)) | xargs touch)
make_tree "$work/tree100" 100 $((count / 100))
make_tree "$work/tree1000" 1000 $((count / 1000))

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "wall-ms cpu-ms" of one find over the tree.
find_once() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" find "$1" -printf '%p %s %T@\n' >/dev/null
    awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/time"
}

for tree in flat tree100 tree1000; do
    find "$work/$tree" -printf '%p %s %T@\n' >/dev/null
    : >"$work/find" && : >"$work/scan"
    for _ in $(seq $runs); do
        find_once "$work/$tree" >>"$work/find"
        build/bin/fm_scan_bench "$work/$tree" >>"$work/scan"
    done
    echo "== $tree: $(awk '/^entries/ { print $2 " entries in " $4 " directories"; exit }' "$work/scan") =="
    fw=$(cut -d' ' -f1 "$work/find" | median)
    fc=$(cut -d' ' -f2 "$work/find" | median)
    for step in first-scan unchanged forced; do
        w=$(awk -v s=$step '$1 == s { print $2 }' "$work/scan" | median)
        c=$(awk -v s=$step '$1 == s { print $3 }' "$work/scan" | median)
        printf '%-22s %9.1f ms wall %9.1f ms cpu\n' "$step" "$w" "$c"
    done
    printf '%-22s %9.1f ms wall %9.1f ms cpu\n' "find -printf" "$fw" "$fc"
    sw=$(awk '$1 == "first-scan" { print $2 }' "$work/scan" | median)
    sc=$(awk '$1 == "first-scan" { print $3 }' "$work/scan" | median)
    awk -v sw="$sw" -v fw="$fw" -v sc="$sc" -v fc="$fc" \
        'BEGIN { printf "first scan / find      %9.2f x wall %9.2f x cpu\n", sw / fw, sc / fc }'
    printf 'peak memory            %9d KB\n' "$(awk '/^entries/ { print $6 }' "$work/scan" | median)"
done
