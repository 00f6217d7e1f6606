#!/usr/bin/env bash
# Runs each command that README.md shows after a "$ " prompt in a shell
# block, from the tree's root, and compares its standard output with the
# lines that the README shows under it, so that what a newcomer copies from
# the README keeps working. Run it after the release build: `./run.sh`
# stands for the release build's converter, which is all that run.sh runs
# once the converter is built, so that the check builds no tree of its own.
# Paths that start with /tmp/, in the commands and in the lines shown, are
# taken in a fresh temporary folder that is removed after, so that two users,
# or two runs at once, never meet in the system's temporary folder.
#
#   tools/readme_commands.sh [README]
set -euo pipefail
cd "$(dirname "$0")/.."
readme=${1:-README.md}
checked=0
failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
errors=$scratch/errors
# The fresh folder as the replacement text of sed's s command.
fresh=$(printf '%s' "$scratch/tmp" | sed 's/[\\&#]/\\&/g')
mkdir "$scratch/tmp"

# The text with each path that starts with /tmp/ moved into the fresh folder;
# a /tmp/ inside a path ("web/tmp/") stays.
inFreshFolder() {
    printf '%s\n' "$1" | sed -E "s#(^|[[:space:]\"'=:])/tmp/#\\1$fresh/#g"
}

# Runs one command and compares its output with the expected lines.
check() {
    local command=$1 expected actual status=0
    expected=$(inFreshFolder "$2")
    local run=${command/#.\/run.sh /build-release/bin/urdal-calendar }
    actual=$(bash -c "$(inFreshFolder "$run")" 2>"$errors") || status=$?
    checked=$((checked + 1))
    if ((status == 0)) && [[ $actual == "$expected" ]]; then
        echo "ok: $command"
        return
    fi
    failed=$((failed + 1))
    echo "FAILED: $command (exit status $status)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/    /' || true
    sed 's/^/    stderr: /' "$errors"
}

in_block=false
command=
expected=()
while IFS= read -r line; do
    if ! $in_block; then
        [[ $line == '```sh' ]] && in_block=true
        continue
    fi
    if [[ $line == '```' || $line == '$ '* ]]; then
        if [[ -n $command ]]; then
            check "$command" "$(printf '%s\n' "${expected[@]}")"
        fi
        command=
        expected=()
        if [[ $line == '```' ]]; then in_block=false; else command=${line#\$ }; fi
        continue
    fi
    [[ -n $command ]] && expected+=("$line")
done <"$readme"

# A README without prompts would pass on nothing.
if ((checked == 0)); then
    echo "FAILED: no command after a \"\$ \" prompt in $readme"
    exit 1
fi
echo "$((checked - failed)) of $checked commands of $readme print what it shows"
((failed == 0))
