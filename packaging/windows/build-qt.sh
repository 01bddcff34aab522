#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds, once, the part of Qt that the Windows program needs: Core, Gui,
# Widgets, the Windows platform plugin, the Windows style and the icon reader.
# The source is Debian's own qt6-base, the same release as the build machine's
# Qt, whose moc, rcc and uic the cross build uses (QT_HOST_PATH=/usr).
#
#   packaging/windows/build-qt.sh [CACHE_DIR]
#
# CACHE_DIR (or NUMALEAT_WINDOWS_CACHE) is where the source, the build and the
# finished Qt go; by default ${XDG_CACHE_HOME:-$HOME/.cache}/numaleat. A
# finished Qt is marked by a stamp written after its installation, and is
# reused as long as the stamp matches this script's settings; anything without
# the stamp is built (again). NUMALEAT_QT_JOBS sets the number of compilers run
# at once (10).
#
# It tells what it does on standard error, and writes only the finished Qt's
# folder on standard output.
set -euo pipefail
usage() { echo "usage: $0 [CACHE_DIR]" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-}" in -*) usage ;; esac
exec 3>&1 1>&2
here=$(cd "$(dirname "$0")" && pwd)

cache=${1:-${NUMALEAT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/numaleat}}
jobs=${NUMALEAT_QT_JOBS:-10}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# The build machine's Qt gives the release to fetch: its tools must match.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${host_version%%+*}             # 6.4.2+dfsg-10 -> 6.4.2
prefix=$cache/qt-$qt_version-mingw-w64-x86_64
stamp=$prefix/numaleat-qt-complete
# Debian keeps the host Qt's CMake files in the multiarch folder. The
# machine's own architecture is named: an arm64 qt6-base-dev may be installed
# beside it (multiarch), for the arm64 package.
host_cmake_dir=$(dirname "$(dirname "$(dpkg-query -L "qt6-base-dev:$(dpkg --print-architecture)" \
                                       | grep '/Qt6HostInfoConfig.cmake$')")")

# Everything left off is either not used by the program or replaced by Qt's
# own copy of the library (the Windows program carries no system libraries).
# wintab.h is not in Debian's +dfsg source, hence no tablet events; the
# Windows platform plugin of 6.4 does not build without OpenGL.
features=(
    -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=ON -DFEATURE_opengl_desktop=ON -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF -DFEATURE_icu=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_freetype=OFF
    -DFEATURE_pkg_config=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
)
# Where the parts of the finished Qt go, relative to its prefix, which Qt
# writes into its Core library. Given here, since Qt's configure writes them
# as ./doc, ./plugins, … the first time it runs in a build folder and as doc,
# plugins, … when it runs there again.
layout=(
    -DINSTALL_BINDIR=bin -DINSTALL_LIBEXECDIR=bin -DINSTALL_DOCDIR=doc -DINSTALL_DESCRIPTIONSDIR=modules
    -DINSTALL_PLUGINSDIR=plugins -DINSTALL_QMLDIR=qml -DINSTALL_TRANSLATIONSDIR=translations
)
# The same Qt, byte for byte, wherever and whenever it is built: no link time
# in the libraries' headers, the source and build folders' paths given under
# fixed names in whatever the compiler writes down, and the date of the
# source's last Debian changelog entry as SOURCE_DATE_EPOCH, which Debian's
# MinGW-w64 strip writes into the headers of the files it strips.
reproducible_flags="-ffile-prefix-map=@SRC@=qt6-base -ffile-prefix-map=@BUILD@=build"
reproducible_link="-Wl,--no-insert-timestamp"
reproducible_date="SOURCE_DATE_EPOCH from debian/changelog"
# The terms that the Qt libraries are shipped under go into licences/ of the
# finished Qt: Debian's copyright file of the source (Qt's own and that of the
# libraries Qt carries a copy of) and the texts it names.
licences=(debian/copyright LICENSES/LGPL-3.0-only.txt LICENSES/GPL-2.0-only.txt LICENSES/GPL-3.0-only.txt)
# What makes this Qt what it is: a change to any of these builds it again.
key=$( { echo "$host_version"; printf '%s\n' "${features[@]}" "${layout[@]}" "${licences[@]}";
          echo "$reproducible_flags $reproducible_link $reproducible_date"; cat "$here/mingw-w64-x86_64.cmake"; } \
       | sha256sum | cut -d' ' -f1)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    echo "Reusing the Windows Qt $qt_version in $prefix"
    echo "$prefix" >&3
    exit 0
fi

# apt-get source needs deb-src entries: where the machine has none, they get
# a sources file of their own, made from its Debian entries.
source_dir=$cache/source-$host_version
if [ ! -f "$source_dir/unpacked" ]; then
    if ! apt-get source --print-uris "qt6-base=$host_version" >/dev/null 2>&1; then
        "$here/add-deb-src.sh"
    fi
    rm -rf "$source_dir"
    mkdir -p "$source_dir"
    (cd "$source_dir" && apt-get source --only-source "qt6-base=$host_version")
    touch "$source_dir/unpacked"
fi
src=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

# Whatever is in the prefix now is not a finished Qt: start it clean. The
# build folder is the one of these settings, which a build that stopped
# half-way goes on in; those of other settings go, so that nothing made under
# them stays (the rules that a change of settings does not run again, such as
# rcc's, would keep what they made then).
rm -rf "$prefix"
build=$cache/build-qt-$qt_version-${key:0:12}
for other in "$cache"/build-qt-*; do
    if [ -d "$other" ] && [ "$other" != "$build" ]; then
        echo "Removing $other, a Qt build of other settings"
        rm -rf "$other"
    fi
done
toolchain=$cache/mingw-w64-x86_64.cmake
cp "$here/mingw-w64-x86_64.cmake" "$toolchain"

# Wall-clock and processor time of each step; the processor time counts every
# compiler the step ran.
seconds() { date +%s.%N; }
cpu_ticks() { awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat; }
report() { # what, wall-clock start, processor ticks at start
    awk -v what="$1" -v wall="$(seconds)" -v wall0="$2" -v ticks="$(cpu_ticks)" -v ticks0="$3" \
        -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%s: %.0f s wall, %.0f s processor\n", what, wall - wall0, (ticks - ticks0) / hz }'
}

flags=${reproducible_flags//@SRC@/$src}
flags=${flags//@BUILD@/$build}
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog --file "$src/debian/changelog" --show-field Timestamp)
export SOURCE_DATE_EPOCH
echo "Configuring Qt $qt_version for Windows in $build"
start=$(seconds); ticks=$(cpu_ticks)
nice cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$reproducible_link" -DCMAKE_MODULE_LINKER_FLAGS="$reproducible_link" \
    -DCMAKE_EXE_LINKER_FLAGS="$reproducible_link" \
    "${features[@]}" "${layout[@]}"
report "Configure" "$start" "$ticks"

echo "Building Qt $qt_version for Windows with $jobs jobs"
start=$(seconds); ticks=$(cpu_ticks)
nice cmake --build "$build" --parallel "$jobs"
report "Build" "$start" "$ticks"

# Without their symbol tables the libraries are half the size.
cmake --install "$build" --strip
mkdir -p "$prefix/licences"
for licence in "${licences[@]}"; do
    cp "$src/$licence" "$prefix/licences/"
done
echo "$key" >"$stamp"
echo "Finished the Windows Qt $qt_version in $prefix"
echo "$prefix" >&3
