# Sourced by the benchmark scripts, to build the programs they measure: each
# is measured as built for release, with the build's output kept quiet so
# that only the figures are printed.

# Builds TARGET... of the tree at SOURCE in the build folder BUILD.
#   build_release_in SOURCE BUILD TARGET...
build_release_in() {
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target "$@" -j3 >/dev/null
}

# Builds TARGET... of this tree in build/.
#   build_release TARGET...
build_release() {
    build_release_in . build "$@"
}
