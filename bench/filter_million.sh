#!/usr/bin/env bash
# Evaluates typical criteria over one million in-memory entries and prints the
# time per entry beside a bare pass that reads the same property and compares
# it by hand, with the heap allocations counted in each pass.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count count entries 1000000 "$@"
tools/setup.sh
build_release filter_million_bench
printf 'entries:          %d (best of three passes each)\n' "$count"
build/bin/filter_million_bench "$count"
