# Sourced by the benchmark scripts that take counts. A count that is not a
# whole number from 1 ends the script with its usage before anything is
# built or written: a word never ends a loop that compares a number with it,
# and no item at all makes no figure, which would be blamed on the program.
#   require_whole_number USAGE NAME VALUE
require_whole_number() {
    [[ $3 =~ ^[1-9][0-9]*$ ]] && return
    echo "usage: $1" >&2
    echo "$2: a whole number from 1, not \"$3\"" >&2
    exit 2
}
