#!/usr/bin/env bash
# Open event views against views laid out afresh, over many seeds of random
# edits (the suite runs four): each seed makes a state of the random model
# generator, opens views in every sort order, some with a free filter, and
# after each of 40 batches of edits (BATCHES) checks that the model holds
# together, compares every view in full with a fresh one, and checks that
# the items expanded between batches are still expanded while their rows and
# items stay. SEEDS, FIRST and JOBS as bench/seed_ranges.sh takes them.
# Prints every drift, the seeds run and the time taken; fails when a view
# drifted.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
require_at_most "[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] [BATCHES=batches] $0" 0 "$@"
exec "$(dirname "$0")/seed_ranges.sh" follow_view_random_bench BATCHES="${BATCHES:-40}"
