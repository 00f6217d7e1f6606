# Sourced by the benchmark scripts that count instructions under callgrind,
# each measure of a run dumped apart under its name (CALLGRIND_DUMP_STATS_AT).
# Prints "NAME INSTRUCTIONS" a dump of the run whose output file is OUT,
# sorted by name.
#   callgrind_dump_totals OUT
callgrind_dump_totals() {
    local dump
    for dump in "$1".*[0-9]; do
        awk '/^desc: Trigger: Client Request: / { name = $NF } /^summary: / { total = $2 }
             END { print name, total }' "$dump"
    done | sort
}

# Runs the program under callgrind, its counts zeroed and dumped around each
# measure, into OUT; prints "NAME INSTRUCTIONS-AN-ITEM" a measure, the
# program having printed "NAME ITEMS ..." for it. A run that fails shows its
# log and ends the script.
#   callgrind_per_item OUT PROGRAM ARGUMENT...
callgrind_per_item() {
    local out=$1
    shift
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$@" \
        >"$out.printed" 2>"$out.valgrind" || { cat "$out.valgrind" >&2; exit 1; }
    callgrind_dump_totals "$out" >"$out.totals"
    sort "$out.printed" | join - "$out.totals" | awk '{ printf "%s %.0f\n", $1, $NF / $2 }'
}
