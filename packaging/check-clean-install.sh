#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian package on a clean Debian 12 and a clean Debian 13, or
# on one of them, and starts it there.
#
#   packaging/check-clean-install.sh [--release bookworm|trixie] [PACKAGE.deb [SCREENSHOT_FOLDER]]
#
# For each release, makes a fresh minimal system (tests/freshdebian.sh:
# debootstrap --variant=minbase from the Debian mirror this machine's apt
# uses, in namespaces that go when the check ends), installs the package there
# with apt-get (which must find every dependency; recommended packages are
# left out, so the package's Depends alone must be enough), checks the
# installed files against the package's md5sums, then starts the program
# inside that system the way the desktop entry does, as an ordinary user with
# Debian's default PATH, on an Xvfb server of this machine. Clicks "Tirage"
# and takes a screenshot before and after: clean-install-RELEASE-started.png
# and clean-install-RELEASE-drawn.png in SCREENSHOT_FOLDER (default: the
# package's folder). The package is the one built in build-package/ unless
# given; a release's packages are built on Debian 12, for both.
#
# Needs root (it asks sudo), Xvfb, xdotool and ImageMagick's import, and takes
# a minute or two a release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/freshdebian.sh"

usage() {
    echo "usage: $0 [--release bookworm|trixie] [PACKAGE.deb [SCREENSHOT_FOLDER]]" >&2
    [ -z "${1:-}" ] || echo "$1" >&2
    exit 2
}
releases=("${debian_releases[@]}")
if [ "${1:-}" = --release ]; then
    [ $# -ge 2 ] || usage
    releases=("$2")
    shift 2
fi
[ $# -le 2 ] || usage
case "${1:-}" in -*) usage ;; esac
package=${1:-}
if [ -z "$package" ]; then
    for found in "$here"/../build-package/numaleat_*_*.deb; do
        [ -f "$found" ] && package=$found
    done
fi
[ -f "$package" ] || usage "No package given, and none in build-package/ (docs/installing.md says how to make one)."
package=$(realpath "$package")
shots=$(realpath "${2:-$(dirname "$package")}")
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || usage "It needs $tool (./setup.sh test installs it)."
done

# Each release in a run of its own, one after the other.
if [ ${#releases[@]} -gt 1 ]; then
    for release in "${releases[@]}"; do
        "$BASH" "$0" --release "$release" "$package" "$shots"
    done
    echo "clean install: passed on ${releases[*]}"
    exit 0
fi
release=${releases[0]}
fresh_debian_system "$release" --release "$release" "$package" "$shots"

work=/mnt/check
mkdir "$work"
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    keep_downloaded_packages
}
trap cleanup EXIT
echo "== $(in_system sh -c '. /etc/os-release && echo "$PRETTY_NAME"'), fresh: apt-get install ./$(basename "$package")"
echo "packages before the install: $(in_system dpkg-query -W -f '.\n' | wc -l)"
cp "$package" "$root/tmp/"
in_system apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; exit 1; }
DEBIAN_FRONTEND=noninteractive in_system apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$package")" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; exit 1; }
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' "$work/install.log"
echo "packages after the install: $(in_system dpkg-query -W -f '.\n' | wc -l)"
in_system dpkg-query -W -f '${Package} ${Version} ${Status}\n' numaleat
in_system dpkg --audit
(cd "$root" && md5sum --check --quiet var/lib/dpkg/info/numaleat.md5sums) && echo "installed files match the package's md5sums"
echo "faces: $(in_system fc-match 'URW Bookman' || echo none); $(in_system fc-match 'Nimbus Sans' || echo none)"

echo "== the program, started as the desktop entry says, as a user, on Xvfb"
in_system useradd --create-home joueur
# Xvfb writes its display number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
desktop_exec=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop)
echo "desktop entry: Exec=$desktop_exec"
chroot --userspec=joueur:joueur "$root" env -i HOME=/home/joueur LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
    sh -c "exec $desktop_exec" >"$work/program.log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^6 Num' | head -n 1) || true
if [ -z "$window" ]; then
    echo "the program showed no window" >&2
    cat "$work/program.log" >&2
    exit 1
fi
caption=$(xdotool getwindowname "$window")
echo "window $window: \"$caption\", $(xdotool getwindowgeometry "$window" | tr -s '\n ' ' ')"
[ "$caption" = "6 Numéros sur 49" ] || { echo "unexpected caption" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 1
import -window root "$shots/clean-install-$release-started.png"
xdotool mousemove --sync $((X + 160)) $((Y + 124)) click 1 # the centre of "Tirage"
sleep 1
import -window root "$shots/clean-install-$release-drawn.png"
echo "screenshots: $shots/clean-install-$release-started.png $shots/clean-install-$release-drawn.png"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [ -s "$work/program.log" ]; then
    echo "the program wrote:"
    cat "$work/program.log"
fi
echo "clean install on $release: passed"
