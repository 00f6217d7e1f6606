#!/usr/bin/env bash
# What the application's open of a database file costs among 1 and among
# COUNT (50) open databases, in instructions under callgrind
# (bench/open_among_many_bench.cpp): an open of a small native file, and an
# open refused as the file is already open under another name. The same
# program built from the tree at BEFORE (4b19d57 by default, built once under
# build/before-open-among-many from the git repository URDAL_REPO, by
# default here) runs beside it. Prints the instructions of one open, before
# and now, and what each open database adds to one.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/callgrind_dumps.sh
count=${1:-50}
. bench/whole_number.sh
# At least 2, to tell what each open database adds.
usage="$0 [count]"
require_at_most "$usage" 1 "$@"
require_whole_number "$usage" count "$count" 2
revision=${BEFORE:-4b19d57}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target open_among_many_bench -j3 >/dev/null

before=build/before-open-among-many
if [ ! -d "$before/src" ]; then
    mkdir -p "$before/src"
    git -C "${URDAL_REPO:-.}" archive "$revision" | tar -x -C "$before/src"
fi
# The program measures the same opens in both trees, and reads its arguments
# with the header of now, which the tree before may lack.
for file in open_among_many_bench.cpp arguments.h; do
    cmp -s "bench/$file" "$before/src/bench/$file" || cp "bench/$file" "$before/src/bench/"
done
cmake -S "$before/src" -B "$before/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$before/build" --target open_among_many_bench -j3 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "NAME INSTRUCTIONS-AN-OPEN" lines of one run, from the dump of each measure.
measure() {
    local out="$work/$1"
    mkdir "$out.files"
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
        "$2/bin/open_among_many_bench" "$out.files" "$count" >"$out.printed" 2>"$out.valgrind" ||
        { cat "$out.valgrind" >&2; exit 1; }
    callgrind_dump_totals "$out" >"$out.totals"
    sort "$out.printed" | join - "$out.totals" | awk '{ printf "%s %.0f\n", $1, $3 / $2 }'
}

measure now build >"$work/now.opens"
measure before "$before/build" >"$work/before.opens"

printf "%-20s %12s %12s %8s\n" "instructions of" before now change
join "$work/before.opens" "$work/now.opens" |
    awk '{ printf "%-20s %12d %12d %+7.1f%%\n", $1, $2, $3, 100 * ($3 - $2) / $2 }'
for what in open refused; do
    join "$work/before.opens" "$work/now.opens" | awk -v what="$what" -v n="$count" '
        $1 == what "-among-1" { b1 = $2; n1 = $3 }
        $1 == what "-among-" n { bn = $2; nn = $3 }
        END { printf "%-20s %12.0f %12.0f   (each open database adds, %s)\n",
                     "", (bn - b1) / (n - 1), (nn - n1) / (n - 1), what }'
done
