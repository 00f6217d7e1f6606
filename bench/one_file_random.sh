#!/usr/bin/env bash
# Opens (of backups and autosaves too, read or unloaded), saves (own, to a
# path set first, autosaves, through the repository, the native writer and
# the GEDCOM export) and working-folder changes, each file named by
# its path, through a link, relative to the working folder or as a "file"
# URL, against a model of which file each database holds (and, run as root,
# of another user's leftover that no save may take), over many seeds
# (the suite runs eight): no door may reach a file that another database
# holds, and every other step writes where the model says. SEEDS, FIRST and
# JOBS as bench/seed_ranges.sh takes them. Prints every fault, the seeds run,
# the steps refused and written and the time taken; fails when a seed failed.
set -euo pipefail
. "$(dirname "$0")/whole_number.sh"
require_at_most "[SEEDS=seeds] [FIRST=first seed] [JOBS=processes] $0" 0 "$@"
exec "$(dirname "$0")/seed_ranges.sh" one_file_random_bench
