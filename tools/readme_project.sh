#!/usr/bin/env bash
# Builds the outside CMake project that README.md shows, as a library user
# would, in a fresh temporary folder that it removes after: its
# CMakeLists.txt is the README's `cmake` block, with this tree's root in
# place of path/to/urdal, and its my_program.cpp the README's `cpp` block.
# Then runs the program on examples/family.ged, and on a copy of it with the
# copy's own folder as the output, the copy and the folder each named by its
# path and by a file:// URL, which it must refuse, leaving the copy as it
# was; into a folder named by a file:// URL, which it must write; on URLs of
# no local file or folder, as input or output, which it must refuse by name
# with status 1; and with wrong arguments, to
# which it must answer with its usage. The project is built alone, reusing no
# other build, without a build type as a newcomer would, and as a unity build
# (given on the command line, so the project's files stay the README's): what
# its program links, urdal_timeline and what it stands on, is built, nothing
# else.
# CMAKE_BUILD_PARALLEL_LEVEL sets the jobs (default: one a core).
#
#   tools/readme_project.sh [README]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
readme=$(realpath "${1:-README.md}")
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT

# The lines of the README's one block of the given language; fails unless
# there is exactly one, so that the check cannot pass on nothing.
block() {
    awk -v fence='```'"$1" '
        $0 == fence { inside = 1; blocks++; next }
        inside && $0 == "```" { inside = 0; next }
        inside { print }
        END { exit blocks == 1 ? 0 : 1 }' "$readme"
}

# Ends the check with what failed and the log of the step.
fail() {
    echo "FAILED: $*"
    sed 's/^/    /' "$project/log"
    exit 1
}

if ! cmake_lists=$(block cmake) || ! program=$(block cpp); then
    echo "FAILED: $readme must show one \`cmake\` block and one \`cpp\` block"
    exit 1
fi
printf '%s\n' "${cmake_lists//path\/to\/urdal/$root}" >"$project/CMakeLists.txt"
printf '%s\n' "$program" >"$project/my_program.cpp"

if ! cmake -S "$project" -B "$project/build" \
        -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >"$project/log" 2>&1 ||
    ! cmake --build "$project/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >>"$project/log" 2>&1; then
    fail "the README's CMake project does not build:"
fi
mkdir "$project/saved"
if ! "$project/build/my_program" examples/family.ged "$project/saved" >"$project/log" 2>&1 ||
    [[ ! -s $project/saved/family.udx || ! -s $project/saved/family.ged ]]; then
    fail "the README's program does not save examples/family.ged:"
fi
mkdir "$project/input"
cp examples/family.ged "$project/input/family.ged"
for input in "$project/input/family.ged" "file://$project/input/family.ged"; do
    for output in "$project/input" "file://$project/input"; do
        if "$project/build/my_program" "$input" "$output" >"$project/log" 2>&1 ||
            ! cmp -s examples/family.ged "$project/input/family.ged"; then
            fail "the README's program does not refuse to save over its input $input" \
                "into $output:"
        fi
    done
done
# An output folder given as a file:// URL is the folder it names, never a
# folder of that text under the working folder.
mkdir "$project/by-url"
if ! "$project/build/my_program" examples/family.ged "file://$project/by-url" \
        >"$project/log" 2>&1 ||
    [[ ! -s $project/by-url/family.udx || ! -s $project/by-url/family.ged || -e file: ]]; then
    fail "the README's program does not save into the folder that file://$project/by-url names:"
fi
# A URL of no file or folder of this machine, as the input or as the output,
# is refused by its name, with status 1, before anything is written.
remote=$project/remote
inputs=(http://example.org/family.ged "file://otherhost$root/examples/family.ged"
    examples/family.ged examples/family.ged)
outputs=("$remote" "$remote" "http://example.org$remote" "file://otherhost$remote")
for i in "${!inputs[@]}"; do
    input=${inputs[i]} output=${outputs[i]}
    url=$([[ $input == *://* ]] && echo "$input" || echo "$output")
    status=0
    "$project/build/my_program" "$input" "$output" >"$project/log" 2>&1 || status=$?
    if ((status != 1)) || ! grep -qF "$url" "$project/log" || [[ -e $remote || -e file: ]]; then
        fail "the README's program does not refuse $url by its name (status $status):"
    fi
done
# A wrong number of arguments, or an empty folder, which would put the outputs
# at the root, gets the usage and status 2, and nothing is written there.
root_file_before=$([[ -e /family.udx ]] && echo yes || true)
expect_usage() {
    local status=0
    "$project/build/my_program" "$@" >"$project/log" 2>&1 || status=$?
    if ((status != 2)) || ! grep -q '^usage: ' "$project/log" ||
        [[ -z $root_file_before && -e /family.udx ]]; then
        fail "the README's program run with $# arguments ($*) does not print its usage" \
            "with status 2 (status $status):"
    fi
}
expect_usage
expect_usage examples/family.ged
expect_usage examples/family.ged "$project/saved" more
expect_usage examples/family.ged ""
echo "the README's CMake project builds, and its program saves examples/family.ged," \
    "into a folder named by its path or its URL, refuses to save over it and URLs of no" \
    "local file, and prints its usage when its arguments are wrong"
