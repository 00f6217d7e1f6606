#!/usr/bin/env bash
# Installs the Debian packages that the build needs, only when something is
# missing, so that repeated runs stay fast: with "converter", what the
# converter needs; without argument, also what the tests need, and then, where
# the machine allows it, the browser that the web export's test opens (without
# it that test is skipped).
# Messages and apt's progress go to standard error.
set -euo pipefail

converter_packages=(cmake g++ make pkg-config libxerces-c-dev libxalan-c-dev)
test_packages=(googletest libgtest-dev libcairo2-dev libgoogle-perftools-dev valgrind acl)
browser_packages=(chromium chromium-driver)
case "${1:-}" in
    converter) packages=("${converter_packages[@]}") optional=() ;;
    "") packages=("${converter_packages[@]}" "${test_packages[@]}") optional=("${browser_packages[@]}") ;;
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

# Sets `missing` to the packages of the arguments that are not installed.
find_missing() {
    missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
}

# Sets `as_root` to the command prefix that runs apt as root; false without one.
find_root() {
    if [[ $(id -u) -eq 0 ]]; then
        as_root=()
    elif command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        return 1
    fi
}

install_missing() {
    echo "setup: updating the package lists" >&2
    "${as_root[@]}" apt-get update >&2
    echo "setup: installing ${missing[*]}" >&2
    # Through env, so that the setting survives sudo's cleaned environment.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >&2
}

find_missing "${packages[@]}"
if ((${#missing[@]})); then
    echo "setup: missing packages: ${missing[*]}" >&2
    if ! find_root; then
        echo "setup: not root and no sudo; install them as root with:" >&2
        echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    install_missing
fi

((${#optional[@]})) || exit 0
find_missing "${optional[@]}"
((${#missing[@]})) || exit 0
if ! find_root || ! install_missing; then
    echo "setup: could not install ${missing[*]}; the browser test will be skipped" >&2
fi
