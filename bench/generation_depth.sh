#!/usr/bin/env bash
# The generation depth of the last person of a pedigree that collapses in
# every generation (default 30 generations of 2 persons), timed beside a bare
# pass that reads every parent tie of the pedigree once.
set -euo pipefail
cd "$(dirname "$0")/.."
generations=${1:-30}
persons=${2:-2}
. bench/whole_number.sh
. bench/release_build.sh
usage="$0 [generations] [persons a generation]"
require_at_most "$usage" 2 "$@"
for count in generations persons; do
    require_whole_number "$usage" "$count" "${!count}"
done
tools/setup.sh
build_release generation_depth_bench
build/bin/generation_depth_bench "$generations" "$persons"
