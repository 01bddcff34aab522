#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian package on a clean Debian 12 and starts it there.
#
#   packaging/check-clean-install.sh [PACKAGE.deb [SCREENSHOT_FOLDER]]
#
# Makes a minimal bookworm system (debootstrap --variant=minbase) in a
# temporary folder from the Debian mirror this machine is configured with,
# installs the package there with apt-get (which must find every dependency;
# recommended packages are left out, so the package's Depends alone must be
# enough), checks the installed files against the package's md5sums, then
# starts the program inside that system the way the desktop entry does, as an
# ordinary user with Debian's default PATH, on an Xvfb server of this machine
# whose socket is bound into it. Clicks "Tirage" and takes a screenshot before
# and after: clean-install-started.png and clean-install-drawn.png in
# SCREENSHOT_FOLDER (default: the package's folder).
#
# Needs root, debootstrap, Xvfb, xdotool and ImageMagick's import, and takes a
# few minutes (the packages are downloaded). Removes the system it made.
set -euo pipefail

package=${1:-$(ls "$(dirname "$0")"/../build-package/numaleat_*_*.deb 2>/dev/null | head -n 1)}
[ -f "$package" ] || { echo "usage: $0 [PACKAGE.deb [SCREENSHOT_FOLDER]]  (no package found)" >&2; exit 2; }
package=$(realpath "$package")
shots=$(realpath "${2:-$(dirname "$package")}")
[ "$(id -u)" -eq 0 ] || { echo "$0 must run as root (debootstrap, chroot, mount)" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool" >&2; exit 2; }
done

# The first bookworm mirror of this machine's apt sources.
mirror=$(awk '/^URIs:/ { uri = $2 } /^Suites:/ && / bookworm( |$)/ { print uri; exit }' \
             /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
if [ -z "$mirror" ]; then
    mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
fi
[ -n "$mirror" ] || { echo "no bookworm mirror in this machine's apt sources" >&2; exit 1; }

work=$(mktemp -d)
root=$work/root
xvfb=
mounts=()
cleanup() {
    set +e
    [ -n "$xvfb" ] && kill "$xvfb" && wait "$xvfb" 2>/dev/null
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" "$@"; }
bind() { mkdir -p "$root$1"; mount --bind "$1" "$root$1"; mounts+=("$root$1"); }

echo "== debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind /dev
# The same suites as this machine (updates and security included), from the same mirrors.
if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
fi
echo "packages before the install: $(in_root dpkg-query -W -f '.\n' | wc -l)"

echo "== apt-get install ./$(basename "$package")"
cp "$package" "$root/tmp/"
in_root apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; exit 1; }
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$package")" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; exit 1; }
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' "$work/install.log"
echo "packages after the install: $(in_root dpkg-query -W -f '.\n' | wc -l)"
in_root dpkg-query -W -f '${Package} ${Version} ${Status}\n' numaleat
in_root dpkg --audit
(cd "$root" && md5sum --check --quiet var/lib/dpkg/info/numaleat.md5sums) && echo "installed files match the package's md5sums"
echo "faces: $(in_root fc-match 'URW Bookman' || echo none); $(in_root fc-match 'Nimbus Sans' || echo none)"

echo "== the program, started as the desktop entry says, as a user, on Xvfb"
in_root useradd --create-home joueur
# Xvfb writes its display number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
bind /tmp/.X11-unix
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
import -window root "$shots/clean-install-started.png"
xdotool mousemove --sync $((X + 160)) $((Y + 124)) click 1 # the centre of "Tirage"
sleep 1
import -window root "$shots/clean-install-drawn.png"
echo "screenshots: $shots/clean-install-started.png $shots/clean-install-drawn.png"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [ -s "$work/program.log" ]; then
    echo "the program wrote:"
    cat "$work/program.log"
fi
echo "clean install: passed"
