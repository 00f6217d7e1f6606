#!/usr/bin/env bash
# Installs what is missing, builds the converter and runs it with the given
# arguments (an example conversion when there are none).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh converter
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target urdal-calendar -j"$(nproc)" >/dev/null
if (($# == 0)); then
    set -- -input 2010-01-08 -input-calendar gregorian -output-calendar julian
fi
exec build/bin/urdal-calendar "$@"
