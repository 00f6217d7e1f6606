#!/usr/bin/env bash
# Prints a generated GEDCOM file of the given number of persons (default
# 100,000) on standard output, for the GEDCOM benchmarks.
set -euo pipefail
persons=${1:-100000}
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
}'
