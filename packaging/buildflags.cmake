# SPDX-License-Identifier: MIT
# What a build that can be shipped needs: Debian's hardening flags, and the
# same bytes from the same sources whoever builds them, wherever, whenever.

# The Debian architecture the build is for: the build machine's, or in a cross
# build the one of the target's multiarch folder (aarch64-linux-gnu: arm64).
# dpkg-buildflags gives that architecture's flags, and the packages carry it.
find_program(DPKG_ARCHITECTURE_EXECUTABLE dpkg-architecture)
if(DPKG_ARCHITECTURE_EXECUTABLE AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(
        COMMAND ${DPKG_ARCHITECTURE_EXECUTABLE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE NUMALEAT_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "Debian architecture: ${NUMALEAT_DEBIAN_ARCHITECTURE}")
endif()

# Debian's hardening flags, as dpkg-buildflags gives them to every Debian
# package: fortified string functions, stack protector, read-only relocations
# bound at start (relro, bindnow) and a position-independent executable. The
# optimisation and debug levels stay the build type's. Off by default with the
# sanitizers, whose checks the fortified functions would bypass. The folder
# map that dpkg-buildflags would add (for the current folder only) is replaced
# by the two below.
#
# NUMALEAT_HARDENING is ON, OFF, or AUTO, which decides at every configure:
# a build first configured before dpkg-dev was installed takes the flags as
# soon as it is. NUMALEAT_WITH_HARDENING is what was decided.
set(_hardening_help "Debian's hardening flags from dpkg-buildflags: ON, OFF, or AUTO (where dpkg-buildflags is found, but not with the sanitizers)")
set(NUMALEAT_HARDENING AUTO CACHE STRING "${_hardening_help}")
set_property(CACHE NUMALEAT_HARDENING PROPERTY STRINGS AUTO ON OFF)
# Earlier versions kept the choice of their first configure as an ON/OFF option.
get_property(_hardening_type CACHE NUMALEAT_HARDENING PROPERTY TYPE)
if(_hardening_type STREQUAL "BOOL")
    set(NUMALEAT_HARDENING AUTO CACHE STRING "${_hardening_help}" FORCE)
endif()
find_program(DPKG_BUILDFLAGS_EXECUTABLE dpkg-buildflags)
if(NUMALEAT_HARDENING STREQUAL "AUTO")
    if(DPKG_BUILDFLAGS_EXECUTABLE AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT NUMALEAT_SANITIZE)
        set(NUMALEAT_WITH_HARDENING ON)
    else()
        set(NUMALEAT_WITH_HARDENING OFF)
    endif()
elseif(NUMALEAT_HARDENING)
    set(NUMALEAT_WITH_HARDENING ON)
else()
    set(NUMALEAT_WITH_HARDENING OFF)
endif()
message(STATUS "Debian's hardening flags: ${NUMALEAT_WITH_HARDENING} (NUMALEAT_HARDENING=${NUMALEAT_HARDENING})")

if(NUMALEAT_DEBIAN_ARCHITECTURE)
    set(_host_architecture "DEB_HOST_ARCH=${NUMALEAT_DEBIAN_ARCHITECTURE}")
endif()
function(debian_build_flags out name)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                ${_host_architecture}
                ${DPKG_BUILDFLAGS_EXECUTABLE} --get ${name}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(NUMALEAT_WITH_HARDENING)
    if(NOT DPKG_BUILDFLAGS_EXECUTABLE)
        message(FATAL_ERROR "NUMALEAT_HARDENING=ON needs dpkg-buildflags (Debian's dpkg-dev)")
    endif()
    debian_build_flags(_cppflags CPPFLAGS)
    debian_build_flags(_cxxflags CXXFLAGS)
    debian_build_flags(_ldflags LDFLAGS)
    message(STATUS "Hardening flags from dpkg-buildflags: ${_cppflags} ${_cxxflags} ${_ldflags}")
    # _FORTIFY_SOURCE works only in an optimised build.
    set(_compile_flags ${_cppflags} ${_cxxflags})
    list(TRANSFORM _compile_flags PREPEND "$<$<NOT:$<CONFIG:Debug>>:")
    list(TRANSFORM _compile_flags APPEND ">")
    add_compile_options(${_compile_flags})
    add_link_options(${_ldflags})
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()

# The debug information names source and build files relative to their
# folders, so that two clones in different folders build the same program file
# (its build-id is a hash of the whole file, debug information included). The
# build folder comes last: when it lies inside the source folder its own map
# must win (GCC takes the last map that matches, Clang the longest).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
        "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

# A Windows program file's header has a field for the time it was linked: the
# MinGW-w64 linker leaves it zero with --no-insert-timestamp. (Debian's strip
# writes SOURCE_DATE_EPOCH there, which cpack sets when it strips.)
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

# The date a shipped build gives its files: SOURCE_DATE_EPOCH when the builder
# sets one, else the time of the last commit, else (outside git) midnight UTC
# of the release date. Configuring again after each commit keeps it current.
function(epoch_of_date out date)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "not a YYYY-MM-DD date: ${date}")
    endif()
    # Days from 1970-01-01 to a date of the proleptic Gregorian calendar, with
    # the year starting in March so that the leap day comes last.
    math(EXPR month "1${CMAKE_MATCH_2} - 100")
    math(EXPR day "1${CMAKE_MATCH_3} - 100")
    set(year ${CMAKE_MATCH_1})
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR shifted_month "(${month} + 9) % 12")
    math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
    math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${day_of_year} - 719468")
    math(EXPR seconds "${days} * 86400")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()

find_package(Git QUIET)
set(_commit_time "")
if(GIT_EXECUTABLE)
    execute_process(
        COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE _commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE _git_status ERROR_QUIET)
    execute_process(
        COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
        OUTPUT_VARIABLE _git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT _git_status EQUAL 0)
        set(_commit_time "")
    elseif(EXISTS "${_git_dir}/logs/HEAD")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_git_dir}/logs/HEAD")
    endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(NUMALEAT_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(_commit_time MATCHES "^[0-9]+$")
    set(NUMALEAT_SOURCE_DATE_EPOCH ${_commit_time})
else()
    epoch_of_date(NUMALEAT_SOURCE_DATE_EPOCH ${NUMALEAT_RELEASE_DATE})
endif()
message(STATUS "SOURCE_DATE_EPOCH of this build: ${NUMALEAT_SOURCE_DATE_EPOCH}")
# Every custom command of the build runs with that date, as it would under
# dpkg-buildpackage: rcc writes it into the program as the resources' time
# instead of the time the icon file was made.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${NUMALEAT_SOURCE_DATE_EPOCH}")
