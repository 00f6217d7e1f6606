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
. bench/before_tree.sh
count=${1:-50}
. bench/whole_number.sh
. bench/release_build.sh
# At least 2, to tell what each open database adds.
usage="$0 [count]"
require_at_most "$usage" 1 "$@"
require_whole_number "$usage" count "$count" 2
revision=${BEFORE:-4b19d57}
build_release open_among_many_bench

before=build/before-open-among-many
build_before open-among-many "$revision" open_among_many_bench open_among_many_bench.cpp

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "NAME INSTRUCTIONS-AN-OPEN" lines of one run, from the dump of each measure.
measure() {
    mkdir "$work/$1.files"
    callgrind_per_item "$work/$1" "$2/bin/open_among_many_bench" "$work/$1.files" "$count"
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
