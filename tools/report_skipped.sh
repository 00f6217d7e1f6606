#!/usr/bin/env bash
# Says how many tests a run skipped and, for each, the reason that it gave,
# from GoogleTest's output in the files (CTest's Testing/Temporary/LastTest.log).
#
#   tools/report_skipped.sh LOG...
set -euo pipefail
awk '
    /^\[ RUN      \] / { reason = "" }
    /: Skipped$/ { getline reason }
    /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { skipped[$4] = reason == "" ? "(no reason given)" : reason }
    END {
        n = 0
        for (test in skipped) n++
        printf "%d test%s skipped%s\n", n, n == 1 ? "" : "s", n ? ":" : ""
        for (test in skipped) print "  " test ": " skipped[test] | "sort"
    }' "$@"
