#!/usr/bin/env bash
# Runs many seeded storms of disk changes against the file manager's core, the
# storm test of the suite with more seeds, more actions and a burst of 20,000
# files in a new folder, made while the core lock is held, which the pool takes
# in by one scan (about a minute a storm under AddressSanitizer; an overflow of
# the kernel's event queue has a test of its own): each storm waits until the
# pool and its views equal a fresh walk of the disk, then changes the disk
# while the core is down and waits again after the restart; a last phase
# restarts the core with notifications alone, no polling, and storms again
# (half the actions, half the burst). A storm that does not settle prints its
# seed and the actions that touched each differing path;
# it runs again alone with URDAL_STORM_FIRST_SEED=<seed> URDAL_STORM_SEEDS=1.
# An open-file limit (say 64) runs the storms with it lowered to that and 25
# descriptors held beside the test's own, as a front end holds its own; a
# name length (up to 255) gives the files and folders made names of that
# many bytes; 0, the default, leaves either as it is.
#
# Usage: bench/fm_storm.sh [asan|tsan] [seeds] [first seed] [actions] [burst] [jobs]
#                          [open-file limit] [name length]
# The sanitizer build is that of test.sh (build-test/ or build-tsan/); the
# seeds, at least one, are shared out among the jobs, at least one, one
# process each. Prints the seeds and
# actions run without a difference and, when a job failed, its log, whatever
# it holds, and where the jobs' logs are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizer=${1:-asan}
seeds=${2:-20}
first=${3:-1000}
actions=${4:-1000}
burst=${5:-20000}
jobs=${6:-3}
open_limit=${7:-0}
name_length=${8:-0}
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
usage_text="$0 [asan|tsan] [seeds] [first seed] [actions] [burst] [jobs] [open-file limit] [name length]"
. bench/whole_number.sh
require_at_most "$usage_text" 8 "$@"
case "$sanitizer" in
    asan) build=build-test flag=-DURDAL_SANITIZE=ON ;;
    tsan) build=build-tsan flag=-DURDAL_TSAN=ON ;;
    *) refuse_arguments "$usage_text" "sanitizer: asan or tsan, not \"$sanitizer\"" ;;
esac
# No seed runs no storm, no action changes nothing, and no job runs no seed:
# each is a mistake, not a pass. The storm test reads each number as an int.
int_max=2147483647
require_whole_number "$usage_text" seeds "$seeds" 1 "$int_max"
require_whole_number "$usage_text" "first seed" "$first" 0 "$int_max"
require_whole_number "$usage_text" actions "$actions" 1 "$int_max"
require_whole_number "$usage_text" burst "$burst" 0 "$int_max"
require_whole_number "$usage_text" jobs "$jobs" 1 "$int_max"
require_whole_number "$usage_text" "open-file limit" "$open_limit" 0 "$int_max"
require_whole_number "$usage_text" "name length" "$name_length" 0 255
tools/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DURDAL_TESTS=ON \
      "$flag" -DURDAL_WERROR=ON "${unity[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target filemanager_tests >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
per_job=$(((seeds + jobs - 1) / jobs))
pids=() firsts=() counts=()
for ((job = 0; job < jobs; ++job)); do
    from=$((first + job * per_job))
    count=$((seeds - job * per_job < per_job ? seeds - job * per_job : per_job))
    ((count > 0)) || continue
    URDAL_STORM_FIRST_SEED=$from URDAL_STORM_SEEDS=$count URDAL_STORM_ACTIONS=$actions \
    URDAL_STORM_BURST=$burst URDAL_STORM_OPEN_LIMIT=$open_limit \
    URDAL_STORM_NAME_LENGTH=$name_length "$build/bin/filemanager_tests" \
        --gtest_filter='StormThreadTest.SeededStorms*' >"$work/job$job.log" 2>&1 &
    pids+=($!) firsts+=("$from") counts+=("$count")
done

settled_in() { grep -c '^storm seed [0-9]*: [0-9]* actions, no difference$' "$@" || true; }

# A job fails by its own status (it fails, dies or loses a storm without a
# word), by a failure in its log, or when a storm never said it settled.
job_failed() {
    local log=$1 status=$2 count=$3
    ((status == 0)) || return 0
    grep -q -e 'FAILED' -e 'ERROR: .*Sanitizer' -e 'WARNING: ThreadSanitizer' "$log" && return 0
    (($(settled_in "$log") != count))
}

# A failed job's log, whatever it holds: a short one whole; of a long one its
# start, its differences and sanitizer reports, and its end.
show_log() {
    local log=$1
    if (($(wc -l <"$log") <= 300)); then
        cat "$log"
        return
    fi
    head -n 60 "$log"
    echo "[...]"
    grep -m 5 -A40 -e 'differs:' -e 'Sanitizer' "$log" || true
    echo "[...]"
    tail -n 40 "$log"
}

failed=()
for job in "${!pids[@]}"; do
    status=0
    wait "${pids[job]}" || status=$?
    if job_failed "$work/job$job.log" "$status" "${counts[job]}"; then failed+=("$job:$status"); fi
done
cat "$work"/job*.log | awk -v sanitizer="$sanitizer" -v seconds=$((SECONDS - start)) '
    /^storm seed [0-9]+: [0-9]+ actions, no difference$/ { ++settled; actions += $4 }
    END { printf "%s: %d storms settled with no difference, %d actions, %d s\n",
                 sanitizer, settled, actions, seconds }'
settled=$(cat "$work"/job*.log | settled_in)
if ((${#failed[@]} || settled != seeds)); then
    echo "failed: $settled of $seeds storms settled" >&2
    for entry in "${failed[@]}"; do
        job=${entry%:*}
        echo "== job $job, seeds ${firsts[job]} to $((firsts[job] + counts[job] - 1))," \
             "exit status ${entry#*:}: $work/job$job.log =="
        show_log "$work/job$job.log"
    done
    # The logs stay for a closer look.
    trap - EXIT
    exit 1
fi
