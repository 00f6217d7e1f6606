#!/usr/bin/env bash
# Writes the web site of a generated family tree of 1,000 persons (about
# 3,000 pages) in a fresh process, as a user exports it over the site of an
# earlier export: every page through one batch, made durable by one sync
# before the pages are renamed into place. The baseline is the same export
# with every sync answered at once without syncing (a switch of the bench
# program), in runs that alternate with the export's, so that a machine that
# gets busier or quieter bends both alike. The export should cost at most
# twice the baseline. Wall time is what the user waits; processor time is
# shown beside it. Each figure is the median of RUNS (7) runs.
#   bench/site_export.sh [--each]
# With --each, the export that syncs every page on its own is timed as well,
# in the same turns (it takes about ten times as long).
set -euo pipefail
cd "$(dirname "$0")/.."
modes=(sync nosync)
persons=${PERSONS:-1000}
runs=${RUNS:-7}
. bench/whole_number.sh
. bench/release_build.sh
usage="[PERSONS=persons] [RUNS=runs] $0 [--each]"
if [[ ${1:-} == --each ]]; then
    modes+=(each)
    shift
fi
require_at_most "$usage" 0 "$@"
require_whole_number "$usage" PERSONS "$persons"
require_whole_number "$usage" RUNS "$runs"
tools/setup.sh
build_release site_export_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/gedcom_people.sh "$persons" > "$work/people.ged"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { tr ' ' '\n' <<< "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
pages=0
# A first export of each kind writes the site that the timed ones replace.
for mode in "${modes[@]}"; do
    build/bin/site_export_bench "$work/people.ged" "$work/$mode" "$mode" >/dev/null
done
for _ in $(seq "$runs"); do
    for mode in "${modes[@]}"; do
        out=$(build/bin/site_export_bench "$work/people.ged" "$work/$mode" "$mode")
        read -r wall cpu < <(awk '$1 == "export" { print $2, $3 }' <<< "$out")
        times[$mode]+="$wall "
        times[${mode}_cpu]+="$cpu "
        pages=$(awk '$1 == "pages" { print $2 }' <<< "$out")
    done
done
declare -A figure
for key in "${!times[@]}"; do figure[$key]=$(median "${times[$key]% }"); done
printf 'persons: %d, pages: %d, load average: %s\n' "$persons" "$pages" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '  export without syncing (baseline): %6d ms (processor %6d ms)\n' \
    "${figure[nosync]}" "${figure[nosync_cpu]}"
printf '  export, one sync for the site:     %6d ms (processor %6d ms): %sx the baseline, target at most 2x\n' \
    "${figure[sync]}" "${figure[sync_cpu]}" "$(ratio "${figure[sync]}" "${figure[nosync]}")"
if [[ -n ${figure[each]:-} ]]; then
    printf '  export, one sync for each page:    %6d ms (processor %6d ms): %sx the baseline\n' \
        "${figure[each]}" "${figure[each_cpu]}" "$(ratio "${figure[each]}" "${figure[nosync]}")"
fi
