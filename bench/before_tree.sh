# Sourced by the benchmark scripts that run a program beside the same program
# built from an earlier tree. The tree at REVISION, from the git repository
# URDAL_REPO (by default here), is unpacked once under build/before-NAME; the
# files of bench/ named, and the header that every program reads its
# arguments with, are copied over it from now, so that both trees measure the
# same thing; then TARGET is built there, in build/before-NAME/build.
#   build_before NAME REVISION TARGET FILE...
. bench/release_build.sh
build_before() {
    local before=build/before-$1 revision=$2 target=$3 file
    shift 3
    if [ ! -d "$before/src" ]; then
        mkdir -p "$before/src"
        git -C "${URDAL_REPO:-.}" archive "$revision" | tar -x -C "$before/src"
    fi
    for file in arguments.h "$@"; do
        cmp -s "bench/$file" "$before/src/bench/$file" || cp "bench/$file" "$before/src/bench/"
    done
    build_release_in "$before/src" "$before/build" "$target"
}
