#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a Debian machine for "6 Numéros sur 49", builds it, then either
# starts the program, runs the whole test suite without a display, makes the
# Windows program, or makes a whole release.
#
#   ./setup.sh run     install what is missing, build, start the program
#   ./setup.sh test    install what is missing, build, run every test headless,
#                      then the same tests built with AddressSanitizer and
#                      UndefinedBehaviorSanitizer
#   ./setup.sh windows install what is missing, cross-build Qt for Windows once
#                      (into NUMALEAT_WINDOWS_CACHE, by default
#                      ~/.cache/numaleat), cross-build the program, make its
#                      installer and zip in build-windows/
#   ./setup.sh package install what is missing, build the Debian packages into
#                      build-package/ (docs/installing.md)
#   ./setup.sh release install what is missing (the arm64 architecture and its
#                      Qt among it), make every file of a release of the last
#                      commit into build-release/: the Debian packages for
#                      amd64 and arm64 with their debug symbols, the Windows
#                      installer and zip, the source, and their SHA256SUMS
#
# Safe to run again: it installs only missing packages and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 run|test|package|windows|release" >&2; exit 2; }
[ $# -eq 1 ] || usage
mode=$1
case "$mode" in run|test|package|windows|release) ;; *) usage ;; esac

# Run through sudo, everything it builds would be root's, and a later run as
# the user could not write it: it asks sudo itself for what needs root.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "Run $0 as yourself, without sudo: it asks sudo for what needs root, and its build folders stay yours." >&2
    exit 1
fi

# A release is made of a commit: nothing may differ from it.
if [ "$mode" = release ] && ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "A release is made from a git clone of the project: its last commit is the release." >&2
    exit 1
fi
# A release's Debian packages install on Debian 12 and 13 alike only when built
# on Debian 12: built on 13 they depend on its renamed Qt libraries.
if [ "$mode" = release ] && [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" != bookworm ]; then
    echo "A release is made on Debian 12 (bookworm), so that its packages install on Debian 12 and 13." >&2
    exit 1
fi
if [ "$mode" = release ] && [ -n "$(git status --porcelain)" ]; then
    echo "A release is made from the last commit, and this clone has changes or new files:" >&2
    git status --short >&2
    echo "Commit them, or stash them, first." >&2
    exit 1
fi

# What building needs, then what the tests need on top: a real X server, the
# tools that drive and look at it, the window managers of real desktops
# (openbox, KDE's KWin with Breeze, fluxbox, i3, fvwm3, twm, mwm, pekwm, dwm,
# cwm, metacity), a Wayland compositor and Qt's Wayland platform, the
# desktop-file and AppStream validators, the Debian packaging tools and
# lintian, the Windows resource compiler, qemu's user-mode emulator for the
# arm64 program, clang-format, which checks the layout of the sources, for
# the benchmarks valgrind, whose callgrind counts instructions, and
# dbus-run-session; the French locale sources, from which a test makes a
# Latin-1 locale of its own; and for the screen-reader test Orca,
# speech-dispatcher, the accessibility bus, its Python bindings (through
# which the test counts what the program tells screen readers) and the
# French UTF-8 locale that Orca speaks in.
packages=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev libxcb-icccm4-dev libfontconfig-dev qt6-translations-l10n fonts-urw-base35)
# The Debian packages: cpack needs dpkg-dev (which also gives the hardening
# flags) and file.
if [ "$mode" = package ]; then
    packages+=(dpkg-dev file)
fi
if [ "$mode" = test ]; then
    packages+=(xvfb xdotool imagemagick x11-utils x11-xserver-utils openbox kwin-x11 kwin-style-breeze fluxbox
               i3-wm fvwm3 twm mwm pekwm dwm cwm metacity weston qt6-wayland
               desktop-file-utils appstream dpkg-dev file lintian binutils-mingw-w64-x86-64 qemu-user-static
               valgrind clang-format dbus-daemon orca speech-dispatcher at-spi2-core
               python3-gi gir1.2-atspi-2.0 locales)
fi
# The Windows program: Qt's source is fetched with apt-get source (dpkg-dev)
# and built with Ninja, then everything with the MinGW-w64 compilers; the
# installer is made by makensis and tried under Wine.
if [ "$mode" = windows ] || [ "$mode" = release ]; then
    packages+=(qt6-base-dev-tools dpkg-dev ninja-build g++-mingw-w64-x86-64-posix
               binutils-mingw-w64-x86-64 nsis wine64 fonts-wine)
fi
# A release: the Debian packages' tools and lintian, git for the source, and
# for arm64 Debian's cross compilers with the arm64 libraries the program
# links, installed beside the machine's own (multiarch); the arm64 program is
# tried under qemu's user-mode emulator.
arm64_packages=(qt6-base-dev:arm64 libxcb1-dev:arm64 libxcb-icccm4-dev:arm64 libfontconfig-dev:arm64)

# What needs root, as root or through sudo; a plain user without sudo is told
# what to do in one line.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "$0 needs root to install Debian packages, and there is no sudo: run it as root once, or as root install sudo and give it to $(id -un) (apt-get install sudo && adduser $(id -un) sudo, then log in again)." >&2
        exit 1
    fi
}

if [ "$mode" = release ]; then
    packages+=(dpkg-dev file lintian git crossbuild-essential-arm64 "${arm64_packages[@]}" qemu-user-static)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        echo "Adding arm64 to the architectures that dpkg installs packages of"
        as_root dpkg --add-architecture arm64
    fi
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing the missing Debian packages: ${missing[*]}"
    as_root apt-get update
    # sudo resets the environment: the variable is given through env, so that
    # debconf asks no question in the middle.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qx 'fr_FR.utf8'; then
    echo "Generating the fr_FR.UTF-8 locale"
    if ! grep -qx 'fr_FR.UTF-8 UTF-8' /etc/locale.gen; then
        as_root sed -i 's/^# *fr_FR.UTF-8 UTF-8$/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
        grep -qx 'fr_FR.UTF-8 UTF-8' /etc/locale.gen \
            || echo 'fr_FR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen
fi

# makeicon runs while the program is built: a cross build takes it from a
# native build of tools/.
build_tools() {
    cmake -S tools -B build-tools -DCMAKE_BUILD_TYPE=Release
    cmake --build build-tools --parallel 8
}

# The Windows program, its installer and zip in build-windows/, with Qt for
# Windows built once and reused; the path of its cache may be given.
build_windows() {
    local qt
    qt=$(packaging/windows/build-qt.sh "${NUMALEAT_WINDOWS_CACHE:-}")
    cmake --preset windows -DCMAKE_PREFIX_PATH="$qt" -DNUMALEAT_MAKEICON="$PWD/build-tools/makeicon"
    cmake --build --preset windows --parallel 8
    (cd build-windows && cpack)
}

if [ "$mode" = windows ]; then
    build_tools
    build_windows
    echo "The Windows installer and zip, which ./setup.sh test now tries under Wine as well:"
    ls -l build-windows/*-win64.exe build-windows/*-win64.zip
    exit 0
fi

# The Debian packages alone, as docs/installing.md makes them.
if [ "$mode" = package ]; then
    cmake --preset package
    cmake --build --preset package --parallel "$(nproc)"
    (cd build-package && cpack -G DEB)
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
    echo "The Debian packages, in build-package/; to install the program:"
    echo "  sudo apt install ./build-package/numaleat_${version}_$(dpkg --print-architecture).deb"
    exit 0
fi

if [ "$mode" = release ]; then
    # Every date in every file is the last commit's: the packages' files, the
    # resources' time, the Windows headers that strip writes, the source's.
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
    # In build folders of its own, made afresh: a build made on top of an
    # earlier commit's would keep what rules that did not need to run again
    # made then, such as the icon's resource with that commit's time.
    rm -rf build-tools build-package build-arm64 build-windows
    build_tools
    # The Debian packages, for this machine (amd64) and for arm64.
    cmake --preset package
    cmake --build --preset package --parallel 8
    (cd build-package && cpack -G DEB)
    cmake --preset arm64 -DNUMALEAT_MAKEICON="$PWD/build-tools/makeicon"
    cmake --build --preset arm64 --parallel 8
    (cd build-arm64 && cpack -G DEB)
    build_windows

    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
    release=build-release
    rm -rf "$release"
    mkdir -p "$release"
    install -m 644 build-package/*_"$version"_*.deb build-package/*_"$version"_*.ddeb \
        build-arm64/*_"$version"_arm64.deb build-arm64/*_"$version"_arm64.ddeb \
        build-windows/*-"$version"-win64.exe build-windows/*-"$version"-win64.zip "$release"/
    # The source of the commit, as git keeps it; git writes the commit's time
    # and modes of its own (tar.umask) whatever the builder's umask, and
    # compresses without a name or time.
    git -c tar.umask=0022 archive --format=tar.gz --prefix="numaleat-$version/" \
        --output="$release/numaleat-$version-source.tar.gz" HEAD
    chmod 644 "$release/numaleat-$version-source.tar.gz"
    (cd "$release" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort \
        | xargs sha256sum -- >SHA256SUMS && chmod 644 SHA256SUMS)

    for architecture in "$(dpkg --print-architecture)" arm64; do
        echo "lintian on the Debian packages for $architecture:"
        lintian --display-info --pedantic "$release"/*_"$architecture".deb "$release"/*_"$architecture".ddeb
    done
    echo "The release of $(git log -1 --format='%h, %ci'), in $release/:"
    (cd "$release" && ls -l && cat SHA256SUMS)
    exit 0
fi

# The build folders and their settings are the presets of CMakePresets.json,
# which IDEs open as they are.
cmake --preset default

if [ "$mode" = run ]; then
    # The program and the documents that its install puts beside it.
    cmake --build --preset default --parallel "$(nproc)" --target numaleat debian_documents
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "Built build/app/numaleat, but there is no display to show its window on." >&2
        exit 1
    fi
    exec build/app/numaleat
fi

# CTest names a skipped test without its reason: the reason as the test gave
# it, after the tests have run, whether they passed or not; the status stays
# CTest's.
run_tests() { # preset, its build folder
    local status=0
    ctest --preset "$1" --parallel "$(nproc)" || status=$?
    grep -h '^SKIP   : ' "$2/Testing/Temporary/LastTest.log" 2>/dev/null | sed 's/^SKIP   : /Skipped: /' || true
    if [ "$status" -ne 0 ]; then
        echo "Some tests failed; their whole output is in $2/Testing/Temporary/LastTest.log, and" >&2
        echo "ctest --test-dir $2 -R NAME --output-on-failure runs one of them again." >&2
    fi
    return "$status"
}

cmake --build --preset default --parallel "$(nproc)"
run_tests default build

echo "The same tests with AddressSanitizer and UndefinedBehaviorSanitizer:"
cmake --preset sanitize
cmake --build --preset sanitize --parallel "$(nproc)"
run_tests sanitize build-sanitize
