#!/usr/bin/env bash
# Checks that a web site written by site_and_picture can be browsed: every
# link and source of every page (href, src) names a file of the site, and the
# main page has no heading without words.
#
#   check_site.sh WEB_FOLDER
set -euo pipefail
web=$1
main=$web/tmp/_db_db1id0.htm
failures=0
links=0

fail() {
    echo "$1"
    failures=$((failures + 1))
}

while IFS= read -r -d '' page; do
    folder=$(dirname "$page")
    while IFS= read -r link; do
        links=$((links + 1))
        [[ -e $folder/${link%%#*} ]] || fail "$page: $link leads nowhere"
    done < <(grep -o -E '(href|src)="[^"#][^"]*"' "$page" | sed -E 's/^[a-z]+="(.*)"$/\1/')
done < <(find "$web" -name '*.htm*' -print0)

# Without the dictionary's words a heading reads "<h2>(s):</h2>".
while IFS= read -r heading; do
    [[ $heading =~ ^\<h[1-6]\>[[:space:]]*[^[:space:]\(] ]] || fail "$main: empty heading $heading"
done < <(grep -o -E '<h[1-6]>[^<]*' "$main")

# A site without pages or links would pass on nothing.
[[ -s $main ]] || fail "no main page $main"
((links > 0)) || fail "no link in the site under $web"
echo "$links links checked under $web, $failures failures"
((failures == 0))
