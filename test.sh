#!/usr/bin/env bash
# Installs what is missing; builds the release targets with warnings as errors
# (the optimiser finds warnings that the test build does not); runs the
# commands that the README shows, comparing their output, and builds the
# outside CMake project that it shows, when every test runs; builds the test
# build (sanitizers, warnings as errors) and runs every test; then runs the
# thread, lock and singleton tests again under ThreadSanitizer, in a build of
# those tests only (tests/CMakeLists.txt says which they are). Run by root, it
# runs the tests of saves and files once more as a user without root, whom the
# permission bits refuse what root's capabilities let through. The run of
# every test ends by saying which tests it skipped, and why. Arguments go to the test
# runs (`./test.sh -R NAME`).
# Every build is a unity build: a batch of files compiles as one, so the
# standard, XML and GoogleTest headers are read once a batch instead of once
# a file. The sanitizer builds keep line tables only, which is what their
# reports print.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)

stage() {
    printf '\n== test.sh: %s (%s)\n' "$1" "$(date +%T)"
}

# Runs the tests of the current build with CTest's arguments, printing the
# output of each failure, a line for every hundredth test and CTest's
# closing summary, instead of a line for each test.
run_tests() {
    ctest --output-on-failure -j"$jobs" "$@" | awk '
        / Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/ {
            if (++passed % 100 == 0) { print "  " passed " tests passed so far"; fflush() }
            next
        }
        /^ +Start +[0-9]+: / { next }
        { print; fflush() }'
}

# The number of tests of the current build that CTest's arguments select.
count_tests() {
    ctest -N "$@" | sed -n 's/^Total Tests: //p'
}

stage "installing what is missing"
tools/setup.sh

stage "release build, warnings as errors: build-release/"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DURDAL_WERROR=ON "${unity[@]}" >/dev/null
cmake --build build-release -j"$jobs"

# A run of some tests only costs what those tests cost: the README, which a
# new user meets first, is checked when every test runs.
if (($# == 0)); then
    stage "the README's commands, with build-release/, and its CMake project"
    tools/readme_commands.sh
    tools/readme_project.sh
else
    stage "the README's commands and CMake project: left out, as only some tests run"
fi

stage "test build, AddressSanitizer and UndefinedBehaviorSanitizer: build-test/"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DURDAL_TESTS=ON \
      -DURDAL_SANITIZE=ON -DURDAL_WERROR=ON "${unity[@]}" >/dev/null
cmake --build build-test -j"$jobs"

stage "every test, in build-test/"
(cd build-test && run_tests "$@")
tools/report_skipped.sh build-test/Testing/Temporary/LastTest.log

if ((EUID == 0)); then
    stage "the tests of saves and files as a user without root, in build-test/"
    tools/tests_without_root.sh build-test "$@"
else
    stage "the tests of saves and files as a user without root: this run is one already"
fi

stage "thread tests build, ThreadSanitizer: build-tsan/"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DURDAL_TESTS=ON \
      -DURDAL_TSAN=ON -DURDAL_WERROR=ON "${unity[@]}" >/dev/null
cmake --build build-tsan -j"$jobs" --target test_programs

stage "thread, lock and singleton tests under ThreadSanitizer, in build-tsan/"
cd build-tsan
if [[ $(count_tests "$@") == 0 ]]; then
    echo "no thread, lock or singleton test among the tests asked for"
    exit 0
fi
run_tests "$@"
