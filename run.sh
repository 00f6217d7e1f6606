#!/usr/bin/env bash
# Installs what is missing, builds the converter and runs it with the given
# arguments (an example conversion when there are none). The converter's own
# output alone goes to standard output; what the build says goes to standard
# error, and only on the first run, which compiles everything.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh converter
# What the build says goes to descriptor 3: standard error on the first run,
# nowhere after (a path such as /dev/stderr would truncate a log file).
exec 3>/dev/null
if [[ ! -x build/bin/urdal-calendar ]]; then
    echo "run.sh: first run: building the converter and the two libraries it uses" \
         "(base and dates, about 70 files) into build/: about 200 CPU-seconds, that is" \
         "about 2 minutes on two cores" >&2
    exec 3>&2
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&3
cmake --build build --target urdal-calendar -j"$(nproc)" >&3
exec 3>&-
if (($# == 0)); then
    set -- -input 2010-01-08 -input-calendar gregorian -output-calendar julian
fi
exec build/bin/urdal-calendar "$@"
