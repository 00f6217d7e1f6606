#!/usr/bin/env bash
# Splits a generated GEDCOM file of 100,000 persons (and its families) into
# level, tag and value lines, and runs the whole reader over it, each timed
# beside a bare pass that only reads the bytes and counts line ends.
set -euo pipefail
cd "$(dirname "$0")/.."
persons=${1:-100000}
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target gedcom_bench -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Couples of persons with a birth, a death, a note and an occupation; every
# couple a family with a marriage and the next two persons as children.
awk -v n="$persons" 'BEGIN {
    print "0 HEAD"; print "1 SOUR BENCH"; print "1 GEDC"; print "2 VERS 5.5"; print "1 CHAR UTF-8"
    for (i = 1; i <= n; i++) {
        printf "0 @I%d@ INDI\n1 NAME Person%d /Family%d/\n1 SEX %s\n", i, i, int(i / 2), (i % 2 ? "M" : "F")
        printf "1 BIRT\n2 DATE %d MAR %d\n2 PLAC Town%d, Land\n", 1 + i % 28, 1700 + i % 300, i % 500
        printf "1 DEAT\n2 DATE ABT %d\n1 OCCU Miller\n", 1760 + i % 300
        printf "1 NOTE A note on person %d\n2 CONT with a second line\n", i
        printf "1 FAMS @F%d@\n", int((i + 1) / 2)
    }
    for (f = 1; 2 * f <= n; f++) {
        printf "0 @F%d@ FAM\n1 HUSB @I%d@\n1 WIFE @I%d@\n", f, 2 * f - 1, 2 * f
        printf "1 MARR\n2 DATE BET 1720 AND 1730\n"
        if (2 * f + 2 <= n) printf "1 CHIL @I%d@\n1 CHIL @I%d@\n", 2 * f + 1, 2 * f + 2
    }
    print "0 TRLR"
}' > "$work/people.ged"

# The best of three runs, so that a busy moment of the machine does not count.
seconds() {
    local TIMEFORMAT=%R best="" run
    for _ in 1 2 3; do
        run=$({ time "$@" >/dev/null; } 2>&1)
        best=$(awk -v a="$run" -v b="${best:-$run}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

bare=$(seconds build/bin/gedcom_bench bare "$work/people.ged")
split=$(seconds build/bin/gedcom_bench split "$work/people.ged")
read=$(seconds build/bin/gedcom_bench read "$work/people.ged")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

printf 'persons:          %d (%s lines, %s bytes)\n' "$persons" \
    "$(wc -l < "$work/people.ged")" "$(wc -c < "$work/people.ged")"
printf 'bare pass:        %.3f s\n' "$bare"
printf 'split lines:      %.3f s (%sx the bare pass)\n' "$split" "$(ratio "$split" "$bare")"
printf 'whole reader:     %.3f s (%sx the split)\n' "$read" "$(ratio "$read" "$split")"
