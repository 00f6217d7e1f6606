#!/usr/bin/env bash
# Converts one million Gregorian dates to the Julian calendar into an output
# file and times it beside `date -f FILE +%F` on the same file. Prints both
# times, the speed-up and the converter's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000000}
tools/setup.sh
command -v /usr/bin/time >/dev/null || apt-get install -y -qq time >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target urdal-calendar -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Days from 1900-01-01 on, one a line, in the converter's default format.
awk -v n="$count" 'BEGIN {
    split("31 28 31 30 31 30 31 31 30 31 30 31", len, " ")
    y = 1900; m = 1; d = 1
    for (i = 0; i < n; i++) {
        printf "%04d-%02d-%02d\n", y, m, d
        leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0
        last = len[m] + (m == 2 && leap)
        if (++d > last) { d = 1; if (++m > 12) { m = 1; y++ } }
    }
}' > "$work/dates.txt"

# The best of three runs, so that a busy moment of the machine does not count.
seconds() {
    local TIMEFORMAT=%R best="" run
    for _ in 1 2 3; do
        run=$({ time "$@" >/dev/null; } 2>&1)
        best=$(awk -v a="$run" -v b="${best:-$run}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

converter=$(seconds build/bin/urdal-calendar -input-file "$work/dates.txt" -output-file "$work/out.txt" \
    -input-calendar gregorian -output-calendar julian)
gnu_date=$(seconds date -f "$work/dates.txt" +%F)
peak_kb=$( { /usr/bin/time -f %M build/bin/urdal-calendar -input-file "$work/dates.txt" \
    -output-file "$work/out.txt" -input-calendar gregorian -output-calendar julian; } 2>&1 )
small_kb=$( { head -n 1000 "$work/dates.txt" > "$work/small.txt"; /usr/bin/time -f %M \
    build/bin/urdal-calendar -input-file "$work/small.txt" -output-file "$work/out-small.txt" \
    -input-calendar gregorian -output-calendar julian; } 2>&1 )

printf 'dates:            %d\n' "$count"
printf 'urdal-calendar:   %.2f s\n' "$converter"
printf 'date -f:          %.2f s\n' "$gnu_date"
printf 'speed-up:         %sx\n' "$(awk -v a="$gnu_date" -v b="$converter" 'BEGIN { printf "%.1f", a / b }')"
printf 'peak memory:      %s KiB (1000 dates: %s KiB)\n' "$peak_kb" "$small_kb"
