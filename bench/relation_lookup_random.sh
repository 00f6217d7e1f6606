#!/usr/bin/env bash
# The lookups of a relation's holder and of the tie its deletion undoes,
# against a walk of every holder, over many seeds of the random model
# generator (the suite runs twelve): each seed's state is checked as made
# and as a native file of it reads back, then its relations are deleted one
# by one, each checked likewise. SEEDS, FIRST and JOBS as
# bench/seed_ranges.sh takes them. Prints every fault, the seeds run and the
# time taken; fails when a seed failed.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
require_at_most "[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] $0" 0 "$@"
exec "$(dirname "$0")/seed_ranges.sh" relation_lookup_random_bench
