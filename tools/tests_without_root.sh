#!/usr/bin/env bash
# Runs the tests of saves and files of a test build once more as a user
# without root: root's capabilities let through what the permission bits
# refuse an ordinary user (a read-only file, a folder of another user, a
# sticky folder), so that a save that works only for root passes unseen in a
# run as root. Run by root, after the test build's own run. The user is a
# number that no account of the machine need name; it gets a fresh folder of
# its own for its temporary files and its home, and the right to pass through
# the folders above the tree, where it lacks it, for the span of the run.
# Arguments go to CTest in place of the choice of tests (`-R NAME`).
#
#   tools/tests_without_root.sh BUILD [CTest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
build=$(realpath "$1")
shift
user=61100
jobs=$(nproc)

if ((EUID != 0)); then
    echo "tests_without_root: only root can run tests as another user" >&2
    exit 2
fi

scratch=$(mktemp -d)
granted=()
cleanup() {
    local folder
    for folder in "${granted[@]}"; do setfacl -x "u:$user" "$folder" || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
chown "$user:$user" "$scratch"

as_user() {
    setpriv --reuid="$user" --regid="$user" --clear-groups \
        env HOME="$scratch" TMPDIR="$scratch" "$@"
}

# Each folder from the root to the tree that the user cannot pass through is
# opened to it alone, by an ACL entry that the cleanup takes away again.
folder=$build
while [[ $folder != / ]]; do
    folder=$(dirname "$folder")
    if ! as_user test -x "$folder"; then
        setfacl -m "u:$user:x" "$folder"
        granted+=("$folder")
    fi
done
if ! as_user test -r "$build/CTestTestfile.cmake"; then
    echo "tests_without_root: $build cannot be read by a user without root" >&2
    exit 1
fi

# The test suites that the test files of saves and files define: the safe
# writes and the paths of the base library, every test of the storage, and
# the examples run as a user runs them.
suites() {
    sed -nE 's/^TEST(_F|_P)?\(([A-Za-z0-9_]+),.*/\2/p' \
        tests/base/safe_file_test.cpp tests/base/file_utils_test.cpp \
        tests/base/opened_file_test.cpp tests/timeline/storage/*_test.cpp \
        tests/examples/*_test.cpp | sort -u | paste -sd'|'
}

# CTest writes its logs where it runs: the user's own folder, which names
# the test build's tests.
printf 'subdirs("%s")\n' "$build/tests" >"$scratch/CTestTestfile.cmake"
if (($# == 0)); then
    set -- -R "^([A-Za-z0-9_]+/)?($(suites))\\."
fi
cd "$scratch"
status=0
as_user ctest --output-on-failure -j"$jobs" "$@" | awk '
    / Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/ { next }
    /^ +Start +[0-9]+: / { next }
    { print; fflush() }' || status=$?
"$tree/tools/report_skipped.sh" Testing/Temporary/LastTest.log
exit "$status"
