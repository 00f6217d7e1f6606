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
