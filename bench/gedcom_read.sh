#!/usr/bin/env bash
# Splits a generated GEDCOM file of 100,000 persons (and its families) into
# level, tag and value lines, and runs the whole reader over it, each timed
# beside a bare pass that only reads the bytes and counts line ends.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count persons persons 100000 "$@"
tools/setup.sh
build_release gedcom_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/gedcom_people.sh "$persons" > "$work/people.ged"

# The best of three runs, so that a busy moment of the machine does not count.
# A run that fails shows what it wrote, and fails the figure.
seconds() {
    local TIMEFORMAT=%R best="" run
    for _ in 1 2 3; do
        run=$({ time "$@" >/dev/null; } 2>&1) || { echo "$run" >&2; return 1; }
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
