#!/usr/bin/env bash
# Evaluates typical criteria over one million in-memory entries and prints the
# time per entry beside a bare pass that reads the same property and compares
# it by hand, with the heap allocations counted in each pass.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000000}
. bench/whole_number.sh
usage="$0 [entries]"
require_at_most "$usage" 1 "$@"
require_whole_number "$usage" entries "$count"
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target filter_million_bench -j"$(nproc)" >/dev/null
printf 'entries:          %d (best of three passes each)\n' "$count"
build/bin/filter_million_bench "$count"
