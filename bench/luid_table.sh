#!/usr/bin/env bash
# Builds the LUID tables of the database group over 100,000 events and 10,000
# persons, counts them again without a rebuild and resolves every LUID; each
# timed beside a bare pass over the database's own containers.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count events events 100000 "$@"
tools/setup.sh
build_release luid_table_bench
build/bin/luid_table_bench "$events"
