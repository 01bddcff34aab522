#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# packaging/windows/add-deb-src.sh on apt configurations of its own: deb822
# sources, classic one-line sources, neither, and an apt that cannot read its
# lists again. apt-get is a stand-in that notes how it was called.
#
#   tests/check-deb-src.sh ADD_DEB_SRC_SCRIPT
set -uo pipefail
usage() { echo "usage: $0 ADD_DEB_SRC_SCRIPT" >&2; exit 2; }
[ $# -eq 1 ] && [ -f "$1" ] || usage
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
exit "${FAKE_APT_STATUS:-0}"
EOF
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH" FAKE_APT_LOG="$work/apt.log"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# case name, expected status, expected file (or "none"), expected contents
check() {
    local name=$1 expected_status=$2 expected_file=$3 expected=$4 etc=$work/$1
    rm -f "$FAKE_APT_LOG"
    "$script" "$etc" >"$work/$name.out" 2>&1
    local status=$?
    sed "s/^/  $name: /" "$work/$name.out"
    if [ "$expected_status" = 0 ] && [ "$status" -ne 0 ]; then fail "$name: status $status"; fi
    if [ "$expected_status" != 0 ] && [ "$status" -eq 0 ]; then fail "$name: succeeded"; fi
    local made
    made=$(cd "$etc/sources.list.d" && ls numaleat-deb-src.* 2>/dev/null)
    if [ "$expected_file" = none ]; then
        [ -z "$made" ] || fail "$name: left $made behind"
        return
    fi
    [ "$made" = "$expected_file" ] || fail "$name: wrote '$made', not $expected_file"
    [ "$(cat "$etc/sources.list.d/$expected_file" 2>/dev/null)" = "$expected" ] \
        || fail "$name: $expected_file holds:$(printf '\n%s' "$(cat "$etc/sources.list.d/$expected_file")")"
    grep -qx -- '-o DPkg::Lock::Timeout=600 update' "$FAKE_APT_LOG" 2>/dev/null || fail "$name: apt-get update not run"
}

# As the Debian images with deb822 sources have them.
mkdir -p "$work/deb822/sources.list.d"
cat >"$work/deb822/sources.list.d/debian.sources" <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
check deb822 0 numaleat-deb-src.sources "$(sed 's/^Types: deb$/Types: deb-src/' "$work/deb822/sources.list.d/debian.sources")"

# As debootstrap and the installer write them: comments, options, a
# deb-src line already commented out.
mkdir -p "$work/classic/sources.list.d"
cat >"$work/classic/sources.list" <<'EOF'
# See sources.list(5)
deb http://deb.debian.org/debian bookworm main
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main contrib
# deb-src http://deb.debian.org/debian bookworm main
  deb	http://deb.debian.org/debian bookworm-updates main
EOF
check classic 0 numaleat-deb-src.list "deb-src http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main contrib
deb-src	http://deb.debian.org/debian bookworm-updates main"

# Neither format holds a Debian entry.
mkdir -p "$work/neither/sources.list.d"
echo '# nothing here' >"$work/neither/sources.list"
check neither 1 none ""

# apt cannot read its lists again (no network, say): the file goes again.
for format in deb822 classic; do
    cp -r "$work/$format" "$work/$format-offline"
    rm -f "$work/$format-offline/sources.list.d"/numaleat-deb-src.*
done
FAKE_APT_STATUS=100 check deb822-offline 1 none ""
FAKE_APT_STATUS=100 check classic-offline 1 none ""

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "All cases passed"
