#!/bin/sh
# SPDX-License-Identifier: MIT
# The survey of every X window manager that this Debian release ships: the
# packages that provide x-window-manager. For each one installed, on an Xvfb
# server of its own, wmsurvey starts the manager and then the program, and
# prints one row of a markdown table: where the frame's centre stands from the
# screen's, whether the frame moved after the first paint, and the first
# paint against the bare Qt window in the same run. It installs nothing: the
# packages that are missing are listed, with the command that installs them.
#
#   bench/window-managers.sh [BUILD [RUNS [JOBS]]]
#
# BUILD is the build folder (build), RUNS the paired starts of each manager
# (7), JOBS how many managers are surveyed at once (4).
set -eu

build=${1:-build}
runs=${2:-7}
jobs=${3:-4}
survey=$build/bench/wmsurvey
for program in "$survey" "$build/app/numaleat" "$build/bench/barewindow"; do
    [ -x "$program" ] || { echo "window-managers.sh: $program is not built" >&2; exit 1; }
done

# The packages, and the program each registers as x-window-manager.
packages=$(apt-cache showpkg x-window-manager | sed -n '/^Reverse Provides:/,$p' | sed 1d | cut -d' ' -f1 | sort -u)
# "package: /usr/bin/program", one a line (a path that two packages share
# names both, "a, b: path").
programs=$(dpkg -S $(update-alternatives --query x-window-manager 2>/dev/null | sed -n 's/^Alternative: //p') 2>/dev/null || true)
programOf() {
    echo "$programs" | awk -F': ' -v package="$1" '{ n = split($1, owners, ", "); for (i = 1; i <= n; ++i) if (owners[i] == package) { print $2; exit } }'
}

# What a manager needs beyond its program to run on a bare Xvfb server.
argumentsOf() {
    case $1 in
        mutter) echo "--x11 --replace" ;;
        muffin|marco|metacity|xfwm4) echo "--replace" ;;
        *) echo "" ;;
    esac
}

missing=""
rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
# What the managers and the programs write in a temporary or a runtime folder
# (their sockets, logs, Qt's runtime folder) goes with the survey's own, even
# where a survey of one is stopped by its time limit.
mkdir -m 700 "$rows/tmp" "$rows/runtime"
export TMPDIR="$rows/tmp" XDG_RUNTIME_DIR="$rows/runtime"
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $package"
        continue
    fi
    program=$(programOf "$package")
    [ -n "$program" ] || program=$(command -v "$package" || echo "$package")
    # shellcheck disable=SC2046 # the arguments are words
    echo "$package $program $(argumentsOf "$package")"
done | sort > "$rows/list"

. /etc/os-release
# libqt6core6, or libqt6core6t64 since Debian 13.
qt=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}\n' 'libqt6core6*' 2>/dev/null | sed -n 's/^ii *//p' | head -1)
total=$(echo "$packages" | wc -w)
echo "### $PRETTY_NAME, Qt $qt: $(wc -l < "$rows/list") of the $total packages that provide x-window-manager"
echo
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo '?'),"
echo "\`bench/window-managers.sh $build $runs $jobs\` ($runs paired starts each, $jobs managers at once)."
echo
echo "| package | frame's centre from the screen's, px | moved after the first paint | first paint against the bare window, median [middle half], program / bare | note |"
echo "|---|---|---|---|---|"
# Each row on a server of its own, a few at once; in the order of the list.
# (xargs takes a line that ends in a blank on into the next.)
n=0
while read -r package program arguments; do
    n=$((n + 1))
    echo "$n $package $program $arguments"
done < "$rows/list" | sed 's/ *$//' | xargs -P "$jobs" -L 1 sh -c '
    number=$1; shift
    # shellcheck disable=SC2068
    timeout 300 "$0" --runs '"$runs"' '"$build"'/app/numaleat '"$build"'/bench/barewindow "$@" > '"$rows"'/row.$number 2>/dev/null \
        || echo "| $1 | — | — | — | the survey of it did not end |" > '"$rows"'/row.$number
' "$survey"
for row in $(ls "$rows" | grep '^row\.' | sort -t. -k2 -n); do
    cat "$rows/$row"
done
if [ -n "$missing" ]; then
    echo
    echo "Not installed, so not surveyed:$missing (\`apt-get install --no-install-recommends$missing\`)."
fi
