#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives apt the deb-src entries that `apt-get source` needs, made from the
# machine's Debian entries with the same mirrors, suites, components and
# options, in a file of their own written the way the machine's format writes
# them: beside a deb822 /etc/apt/sources.list.d/debian.sources a
# numaleat-deb-src.sources with "Types: deb-src"; beside the classic one-line
# /etc/apt/sources.list a numaleat-deb-src.list of "deb-src" lines. Then apt
# reads its lists again. When anything fails, the file goes again.
#
#   packaging/windows/add-deb-src.sh [APT_CONFIG_DIR]
#
# APT_CONFIG_DIR is /etc/apt unless given (the tests give a folder of their own).
set -euo pipefail
usage() { echo "usage: $0 [APT_CONFIG_DIR]" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-}" in -*) usage ;; esac

apt_dir=${1:-/etc/apt}
[ -d "$apt_dir" ] || { echo "$0: $apt_dir is not a folder" >&2; usage; }
parts=$apt_dir/sources.list.d
deb822=$parts/debian.sources
one_line=$apt_dir/sources.list

# Only what has to be root's is done as root.
as_root() { if [ "$(id -u)" -eq 0 ] || [ -w "$parts" ]; then "$@"; else sudo "$@"; fi; }

entries=
if [ -f "$deb822" ] && grep -Eq '^Types:(.*[[:space:]])?deb([[:space:]]|$)' "$deb822"; then
    written=$parts/numaleat-deb-src.sources
    # Each stanza as it is, its types replaced: the same URIs, suites,
    # components and Signed-By.
    entries=$(sed 's/^Types:.*$/Types: deb-src/' "$deb822")
elif [ -f "$one_line" ] && grep -Eq '^[[:space:]]*deb[[:space:]]' "$one_line"; then
    written=$parts/numaleat-deb-src.list
    # Each "deb" line with its options ([signed-by=…]) as a "deb-src" line.
    entries=$(sed -En 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$one_line")
else
    echo "No Debian entries for apt found, neither in $deb822 nor in $one_line:" >&2
    echo "add a deb-src entry for Debian's archive by hand (see sources.list(5))." >&2
    exit 1
fi

remove_on_failure() {
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "Removing $written again" >&2
        as_root rm -f "$written"
    fi
    exit "$status"
}
trap remove_on_failure EXIT
echo "Adding deb-src entries for Debian's archive in $written" >&2
printf '%s\n' "$entries" | as_root tee "$written" >/dev/null
# apt and dpkg may be busy with another installation: wait for them.
as_root apt-get -o DPkg::Lock::Timeout=600 update
