#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages twice, from two clones of this repository's last
# commit in folders of different names and depths, with docs/installing.md's package
# commands, and compares them byte for byte.
#
#   packaging/check-reproducible.sh [WORK_FOLDER]
#
# WORK_FOLDER (default: a new temporary folder) receives the two clones; a
# temporary one is removed at the end. Exit status 0 when both builds give the
# same .deb and .ddeb files.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 [WORK_FOLDER]" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-}" in -*) usage ;; esac

if [ $# -ge 1 ]; then
    work=$1
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

build_packages() {
    local clone=$1
    git clone --quiet "$repository" "$clone"
    (
        cd "$clone"
        cmake --preset package
        cmake --build --preset package --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
        cd build-package && cpack -G DEB
    ) >"$clone.log" 2>&1 || { echo "build in $clone failed, see $clone.log" >&2; exit 1; }
}

first=$work/a/x
second=$work/b/a-longer-folder/y
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
build_packages "$first"
build_packages "$second"

status=0
for package in "$first"/build-package/*.deb "$first"/build-package/*.ddeb; do
    name=$(basename "$package")
    one=$(sha256sum <"$package" | cut -d' ' -f1)
    other=$(sha256sum <"$second/build-package/$name" | cut -d' ' -f1)
    if [ "$one" = "$other" ]; then
        echo "same     $one  $name"
    else
        echo "DIFFERENT $name: $one in $first, $other in $second"
        status=1
    fi
done
exit $status
