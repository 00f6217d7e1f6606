#!/usr/bin/env bash
# Mirrors two generated trees of 100,000 files with the file manager's pool
# (one directory holding them all, and 100 directories of 1,000 under one
# root): the first scan, a second update with nothing changed and a forced
# update, beside `find DIR -printf '%s %T@ %p\n'` over the same tree, each the
# best of three runs with a warm cache. Prints the times and the first scan's
# share of find's.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target fm_scan_bench -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/flat" "$work/tree"
(cd "$work/flat" && seq -f 'f%06g.txt' 0 $((count - 1)) | xargs touch)
per=$((count / 100))
for d in $(seq -f 'd%03g' 0 99); do
    mkdir "$work/tree/$d"
    (cd "$work/tree/$d" && seq -f 'f%05g.dat' 0 $((per - 1)) | xargs touch)
done

best_find_ms() {
    local best="" start end ms
    for _ in 1 2 3 4; do
        start=$(date +%s%N)
        find "$1" -printf '%s %T@ %p\n' >/dev/null
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000 ))
        if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
    done
    printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

for tree in flat tree; do
    echo "== $tree: $count files =="
    find_ms=$(best_find_ms "$work/$tree")
    out=$(build/bin/fm_scan_bench "$work/$tree")
    echo "$out" | grep -v '^first-scan-ms'
    printf 'find -printf          %9.1f ms\n' "$find_ms"
    scan_ms=$(echo "$out" | awk '/^first-scan-ms/ {print $2}')
    awk -v s="$scan_ms" -v f="$find_ms" 'BEGIN { printf "first scan / find     %9.2f x\n", s / f }'
done
