#!/usr/bin/env bash
# Imports generated GEDCOM files of 10,000 and 100,000 persons (and their
# families) into a database, each timed beside splitting the same file's lines
# into level, tag and value: the import should grow linearly with the file
# and cost at most five times the split.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target gedcom_bench -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for persons in 10000 100000; do
    bench/gedcom_people.sh "$persons" > "$work/people.ged"
    printf 'persons: %d (%s lines)\n' "$persons" "$(wc -l < "$work/people.ged")"
    build/bin/gedcom_bench compare "$work/people.ged"
done
