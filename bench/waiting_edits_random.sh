#!/usr/bin/env bash
# Edits that wait for their dispatch while databases are opened under the
# dbids they name, closed, unloaded, read again and reloaded, against an
# oracle that follows each database's contents, over many seeds (the suite
# runs twelve): each edit must change what it named, in the contents it
# named, or nothing, the user told by the database's unique name. SEEDS,
# FIRST and JOBS as bench/seed_ranges.sh takes them. Prints every fault, the
# seeds run, the edits made and skipped and the time taken; fails when a
# seed failed.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
require_at_most "[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] $0" 0 "$@"
exec "$(dirname "$0")/seed_ranges.sh" waiting_edits_random_bench
