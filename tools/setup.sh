#!/usr/bin/env bash
# Installs the Debian packages that the build needs, only when something is
# missing, so that repeated runs stay fast: with "converter", what the
# converter needs; without argument, also what the tests need.
# Messages and apt's progress go to standard error.
set -euo pipefail

converter_packages=(cmake g++ make pkg-config libxerces-c-dev libxalan-c-dev)
test_packages=(googletest libgtest-dev libcairo2-dev)
case "${1:-}" in
    converter) packages=("${converter_packages[@]}") ;;
    "") packages=("${converter_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: $0 [converter]" >&2
        exit 2
        ;;
esac

if ! command -v dpkg-query >/dev/null; then
    echo "setup: cannot check packages without dpkg; make sure these are installed:" \
         "${packages[*]}" >&2
    exit 0
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "setup: missing packages: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "setup: not root and no sudo; install them as root with:" >&2
    echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "setup: updating the package lists" >&2
"${as_root[@]}" apt-get update >&2
echo "setup: installing ${missing[*]}" >&2
# Through env, so that the setting survives sudo's cleaned environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >&2
