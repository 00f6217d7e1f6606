#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers, warnings as
# errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DURDAL_TESTS=ON \
      -DURDAL_SANITIZE=ON -DURDAL_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
