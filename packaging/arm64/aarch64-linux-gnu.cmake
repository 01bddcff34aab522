# SPDX-License-Identifier: MIT
# Cross-compiling for Debian on 64-bit ARM (arm64) with Debian's own cross
# compilers (crossbuild-essential-arm64) and the arm64 packages of Qt and its
# libraries, installed beside the build machine's own (multiarch: dpkg
# --add-architecture arm64). Nothing is emulated while building.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(NUMALEAT_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${NUMALEAT_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${NUMALEAT_TARGET_TRIPLE}-g++)
# Libraries and CMake packages from the arm64 multiarch folders
# (/usr/lib/aarch64-linux-gnu), headers from /usr/include, which the
# architectures share; programs from the build machine.
set(CMAKE_LIBRARY_ARCHITECTURE ${NUMALEAT_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config finds the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${NUMALEAT_TARGET_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# Qt's moc, rcc and uic are those of the build machine's Qt, the same release
# (qt6-base-dev-tools is Multi-Arch: foreign), as in the Windows toolchain
# file, which has to stand alone (the Windows Qt's build takes a copy of it).
if(NOT QT_HOST_PATH)
    execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
        OUTPUT_VARIABLE _multiarch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${_multiarch}/cmake CACHE PATH "The build machine's Qt CMake files")
endif()
