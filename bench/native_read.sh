#!/usr/bin/env bash
# Reads a generated native database file of 100,000 events (pretty-printed as
# the writer writes it) through the load dispatcher and the version reader,
# and through the repository's whole read, each timed beside a bare SAX parse
# of the same file with a handler that does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/whole_number.sh
. bench/release_build.sh
optional_count events events 100000 "$@"
tools/setup.sh
build_release native_read_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Events with a name, a day date, a description and a link to a person, whose
# relation is stored as the writer stores it; every tenth event aggregates
# the nine after it, their stated parent; a thousand persons.
awk -v n="$events" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
    print "<database xmlns=\"http://www.sorbek-software.com/2005/ur-dal\" uname=\"bench\" version=\"1.4\" ur-dal-version=\"1.1.5.4\">"
    print "  <property-set>\n    <property name=\"author\" value=\"Bench\"/>\n  </property-set>"
    print "  <name lg=\"en\" val=\"Bench\"/>"
    print "  <group object-type-name=\"event\">"
    for (i = 1; i <= n; i++) {
        parent = i % 10 == 1 ? "pid=\"null\"" : sprintf("pid=\"%d\" p-type=\"event\"", i - (i - 1) % 10)
        printf "    <object id=\"%d\" %s>\n      <name lg=\"en\" val=\"Event number %d\"/>\n", i, parent, i
        printf "      <dating>\n        <date-time format=\"ADYYYY-MM-DD\">%d-%02d-%02d</date-time>\n      </dating>\n", 1000 + i % 1000, 1 + i % 12, 1 + i % 28
        printf "      <desc lg=\"en\">A description of event %d.</desc>\n", i
        printf "      <reference type=\"person\" oid=\"%d\" id=\"%d\"/>\n", i, 1 + i % 1000
        if (i % 10 == 1) for (c = i + 1; c < i + 10 && c <= n; c++) printf "      <reference type=\"event\" c-kind=\"agg\" id=\"%d\"/>\n", c
        print "    </object>"
    }
    print "  </group>\n  <group object-type-name=\"person\">"
    for (p = 1; p <= 1000; p++) printf "    <object id=\"%d\" pid=\"null\">\n      <name lg=\"en\" val=\"Person %d\"/>\n      <dating/>\n    </object>\n", p, p
    print "  </group>\n  <group object-type-name=\"relation\">"
    for (i = 1; i <= n; i++) printf "    <object id=\"%d\" pid=\"null\">\n      <dating/>\n      <reference type=\"person\" id=\"%d\"/>\n    </object>\n", i, 1 + i % 1000
    print "  </group>\n  <gis/>\n  <property-manager version=\"1.1.5.4\"/>\n  <workspace/>\n</database>"
}' > "$work/events.udx"

# The best of five runs, so that a busy moment of the machine does not count.
best() {
    local best="" run
    for _ in 1 2 3 4 5; do
        run=$(build/bin/native_read_bench "$1" "$work/events.udx" | cut -d' ' -f1)
        best=$(awk -v a="$run" -v b="${best:-$run}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

sax=$(best sax)
driver=$(best driver)
read=$(best read)
whole=$(best repository)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf 'events:           %d (%s bytes)\n' "$events" "$(wc -c < "$work/events.udx")"
printf 'bare SAX parse:   %8.1f ms\n' "$sax"
printf 'parse driver:     %8.1f ms (%sx the bare parse)\n' "$driver" "$(ratio "$driver" "$sax")"
printf 'native reader:    %8.1f ms (%sx the bare parse)\n' "$read" "$(ratio "$read" "$sax")"
printf 'repository read:  %8.1f ms (%sx the bare parse)\n' "$whole" "$(ratio "$whole" "$sax")"
