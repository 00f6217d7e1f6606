# Sourced by every benchmark script, to read its arguments and settings
# before anything is built or written. What would run nothing or something
# else than asked ends the script with its usage, the reason and exit
# status 2: a word never ends a loop that compares a number with it, no item
# at all makes no figure, which would be blamed on the program, and a check
# over no seed passes whatever the code does.

# Ends the script with its usage and why.
#   refuse_arguments USAGE REASON
refuse_arguments() {
    echo "usage: $1" >&2
    echo "$2" >&2
    exit 2
}

# A count: a whole number from 1, or from LEAST, up to MOST (by default the
# largest of 18 digits, which the shell's arithmetic holds).
#   require_whole_number USAGE NAME VALUE [LEAST [MOST]]
require_whole_number() {
    local least=${4:-1} most=${5:-999999999999999999} range
    range="from $least"
    [[ -z ${5:-} ]] || range+=" to $most"
    if [[ ! $3 =~ ^[0-9]+$ ]] || ((${#3} > 18 || 10#$3 < least || 10#$3 > most)); then
        refuse_arguments "$1" "$2: a whole number $range, not \"$3\""
    fi
}

# No more than MOST arguments: another one is one the script does not know
# (--help included).
#   require_at_most USAGE MOST ARGUMENT...
require_at_most() {
    local usage=$1 most=$2
    shift 2
    (($# <= most)) || refuse_arguments "$usage" "\"${*:most+1:1}\": an argument it does not know"
}

# A script's one argument, an optional count: VARIABLE is set to the
# argument, or to DEFAULT without one; the usage is "SCRIPT [NAME]".
#   optional_count VARIABLE NAME DEFAULT ARGUMENT...
optional_count() {
    local variable=$1 name=$2 fallback=$3 usage="$0 [$2]"
    shift 3
    require_at_most "$usage" 1 "$@"
    printf -v "$variable" %s "${1:-$fallback}"
    require_whole_number "$usage" "$name" "${!variable}"
}

# A script's one setting, a count in the environment, and no argument:
# VARIABLE is set to the setting NAME, or to DEFAULT without one; the usage
# is "[NAME=name] SCRIPT".
#   count_setting VARIABLE NAME DEFAULT ARGUMENT...
count_setting() {
    local variable=$1 name=$2 fallback=$3 usage="[$2=${2,,}] $0"
    shift 3
    require_at_most "$usage" 0 "$@"
    printf -v "$variable" %s "${!name:-$fallback}"
    require_whole_number "$usage" "$name" "${!variable}"
}
