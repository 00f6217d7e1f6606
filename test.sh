#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers, warnings as
# errors) and runs every test; then runs the thread, lock and singleton tests
# again under ThreadSanitizer, in a build of those test programs only.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DURDAL_TESTS=ON \
      -DURDAL_SANITIZE=ON -DURDAL_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
(cd build-test && ctest --output-on-failure -j"$(nproc)" "$@")

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DURDAL_TESTS=ON \
      -DURDAL_TSAN=ON -DURDAL_WERROR=ON >/dev/null
cmake --build build-tsan -j"$(nproc)" --target base_tests dates_tests timeline_tests
cd build-tsan
ctest --output-on-failure -j"$(nproc)" -R 'Thread|Mutex|Lock'
