#!/usr/bin/env bash
# Sets up a Debian machine for "6 Numéros sur 49", builds it, then either
# starts the program or runs the whole test suite without a display.
#
#   ./setup.sh run     install what is missing, build, start the program
#   ./setup.sh test    install what is missing, build, run every test headless,
#                      then the same tests built with AddressSanitizer and
#                      UndefinedBehaviorSanitizer
#
# Safe to run again: it installs only missing packages and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 run|test" >&2; exit 2; }
[ $# -eq 1 ] || usage
mode=$1
case "$mode" in run|test) ;; *) usage ;; esac

# What building needs, then what the tests need on top: a real X server and the
# tools that drive it, the desktop-file and AppStream validators, the Debian
# packaging tools and the Windows resource compiler.
packages=(cmake g++ make qt6-base-dev qt6-translations-l10n fonts-urw-base35)
if [ "$mode" = test ]; then
    packages+=(xvfb xdotool imagemagick libxcb1-dev desktop-file-utils appstream
               dpkg-dev file binutils-mingw-w64-x86-64)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing the missing Debian packages: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "$mode" = run ]; then
    cmake --build "$build" --parallel "$(nproc)" --target numaleat
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "Built $build/app/numaleat, but there is no display to show its window on." >&2
        exit 1
    fi
    exec "$build/app/numaleat"
fi

cmake --build "$build" --parallel "$(nproc)"
run_tests() {
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
}
run_tests "$build"

echo "The same tests with AddressSanitizer and UndefinedBehaviorSanitizer:"
sanitize=build-sanitize
cmake -S . -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMALEAT_SANITIZE=ON -DNUMALEAT_BENCHMARKS=OFF
cmake --build "$sanitize" --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    run_tests "$sanitize"
