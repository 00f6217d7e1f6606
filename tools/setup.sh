#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only when
# something is missing, so that repeated runs stay fast.
set -euo pipefail

packages=(cmake g++ make pkg-config libxerces-c-dev libxalan-c-dev googletest libgtest-dev)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
