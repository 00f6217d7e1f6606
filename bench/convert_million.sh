#!/usr/bin/env bash
# Converts one million random Gregorian dates (1800 to 2100) into each of the
# Julian, French, Indian and Islamic calendars, into an output file, and times
# the converter beside a minimal converter built from bench/minimal_converter.cpp
# in the same run (and `date -f FILE +%F` on the same file), each the best of
# three runs. Checks that both converters write the same bytes, prints the
# times and the converter's share of the minimal converter's speed, then the
# converter's peak memory for 1,000, 1,000,000 and 10,000,000 dates.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count count dates 1000000 "$@"
tools/setup.sh
command -v /usr/bin/time >/dev/null || apt-get install -y -qq time >/dev/null
build_release urdal-calendar

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
minimal="$work/minimal_converter"
c++ -std=c++20 -O2 -o "$minimal" bench/minimal_converter.cpp

# Random days, one a line in the converter's default format, the same every run.
make_dates() {
    awk -v n="$1" 'BEGIN {
        srand(12)
        split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ")
        for (i = 0; i < n; i++) {
            y = 1800 + int(rand() * 301); m = 1 + int(rand() * 12)
            leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0
            printf "%04d-%02d-%02d\n", y, m, 1 + int(rand() * (len[m] + (m == 2 && leap)))
        }
    }'
}
make_dates "$count" > "$work/dates.txt"

# The best of three runs, so that a busy moment of the machine does not count.
# A run that fails is named with its exit status and what it wrote on its
# standard error, and fails the figure.
seconds() {
    local TIMEFORMAT=%R best="" run status
    for _ in 1 2 3; do
        status=0
        run=$({ time "$@" >/dev/null 2>"$work/run.err"; } 2>&1) || status=$?
        if ((status != 0)); then
            printf 'bench: %s failed with exit status %d' "$*" "$status" >&2
            ((status > 128)) && printf ' (killed by signal %s)' "$(kill -l "$status")" >&2
            printf '; it wrote:\n' >&2
            cat "$work/run.err" >&2
            return 1
        fi
        best=$(awk -v a="$run" -v b="${best:-$run}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

converter=(build/bin/urdal-calendar -input-calendar gregorian -input-file "$work/dates.txt"
    -output-file "$work/out.txt" -output-calendar)

printf 'dates: %d, Gregorian to each calendar, best of three\n' "$count"
printf '%-9s %10s %10s %8s  (needed)\n' calendar converter minimal share
short=()
for calendar in julian french indian islamic; do
    ours=$(seconds "${converter[@]}" "$calendar")
    theirs=$(seconds "$minimal" "$calendar" "$work/dates.txt" "$work/minimal.txt")
    if ! cmp -s "$work/out.txt" "$work/minimal.txt"; then
        echo "$calendar: the converters' outputs differ" >&2
        exit 1
    fi
    needed=0.33
    [[ $calendar == julian ]] && needed=0.50
    share=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
    mark=""
    if awk -v s="$share" -v n="$needed" 'BEGIN { exit !(s < n) }'; then
        mark="  under the needed share"
        short+=("$calendar")
    fi
    printf '%-9s %9.3fs %9.3fs %8s  (%s)%s\n' "$calendar" "$ours" "$theirs" "$share" "$needed" \
        "$mark"
done
gnu_date=$(seconds date -f "$work/dates.txt" +%F)
printf 'date -f FILE +%%F: %.3fs, %.1f times the Julian conversion\n' "$gnu_date" \
    "$(awk -v a="$gnu_date" -v b="$(seconds "${converter[@]}" julian)" 'BEGIN { print a / b }')"

peak_kb() {
    make_dates "$1" > "$work/memory.txt"
    { /usr/bin/time -f %M build/bin/urdal-calendar -input-file "$work/memory.txt" \
        -output-file "$work/memory-out.txt" -input-calendar gregorian -output-calendar julian; } 2>&1
}
printf 'peak memory: %s KiB (1,000 dates), %s KiB (1,000,000), %s KiB (10,000,000)\n' \
    "$(peak_kb 1000)" "$(peak_kb 1000000)" "$(peak_kb 10000000)"
if ((${#short[@]})); then
    echo "bench: the converter's share of the minimal converter's speed is under the needed" \
        "share for: ${short[*]}" >&2
    exit 1
fi
