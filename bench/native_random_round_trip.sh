#!/usr/bin/env bash
# The native round trip over many seeds of the random model generator (the
# suite runs eight): each seed's state, after 12 batches of edits (BATCHES),
# is saved, read back and saved again, and must come back with every object
# and every reference (holder, kind, target, relation), and give the same
# bytes twice; its workspace likewise. SEEDS, FIRST and JOBS as
# bench/seed_ranges.sh takes them. Prints every fault, the seeds run and the
# time taken; fails when a seed failed.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
require_at_most "[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] [BATCHES=batches] $0" 0 "$@"
exec "$(dirname "$0")/seed_ranges.sh" native_random_round_trip_bench BATCHES="${BATCHES:-12}"
