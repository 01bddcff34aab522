#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the whole release twice, with ./setup.sh release, from two clones of
# this repository's last commit in folders of different names and depths, one
# after the other (so at different times) and under different umasks, and
# prints the SHA-256 of every file of both, side by side.
#
#   packaging/check-release-reproducible.sh [WORK_FOLDER]
#
# WORK_FOLDER (default: a new temporary folder) receives the two clones and
# their logs; a temporary one is removed at the end. Both builds share the
# Windows Qt of NUMALEAT_WINDOWS_CACHE (by default ~/.cache/numaleat), which
# the first one builds if it is not there. Exit status 0 when both releases
# have the same files with the same bytes.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 [WORK_FOLDER]" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-}" in -*) usage ;; esac

if [ $# -ge 1 ]; then
    work=$1
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

make_release() { # clone folder, umask
    local clone=$1 mask=$2
    rm -rf "$clone"
    mkdir -p "$(dirname "$clone")"
    git clone --quiet "$repository" "$clone"
    echo "$(date -u '+%H:%M:%S') release in $clone under umask $mask" >&2
    (umask "$mask" && cd "$clone" && ./setup.sh release) >"$clone.log" 2>&1 \
        || { echo "the release in $clone failed, see $clone.log" >&2; exit 1; }
}

first=$work/a/x
second=$work/b/a-longer-folder/y
make_release "$first" 0022
make_release "$second" 0002
echo "$(date -u '+%H:%M:%S') done" >&2

sum() { if [ -f "$1" ]; then sha256sum <"$1" | cut -d' ' -f1; else echo "(missing)"; fi; }
status=0
printf '%-40s %-64s %-64s\n' "file" "$first (umask 0022)" "$second (umask 0002)"
names=$( (cd "$first/build-release" && ls; cd "$second/build-release" && ls) | LC_ALL=C sort -u)
for name in $names; do
    one=$(sum "$first/build-release/$name")
    other=$(sum "$second/build-release/$name")
    printf '%-40s %-64s %-64s' "$name" "$one" "$other"
    if [ "$one" = "$other" ]; then
        echo "  same"
    else
        echo "  DIFFERENT"
        status=1
    fi
done
exit $status
