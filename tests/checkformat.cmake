# SPDX-License-Identifier: MIT
# Every C and C++ source is laid out as .clang-format says, so that no change
# has to reformat what it does not touch.
#
#   cmake -DSOURCE_DIR=… -DCLANG_FORMAT=… -P checkformat.cmake
cmake_minimum_required(VERSION 3.25)
set(folders app window draw program platform accessibility tests testsupport bench tools)
set(sources "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no source found under ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Sources not laid out as .clang-format says "
        "(clang-format -i FILE lays them out):\n${problems}")
endif()
message(STATUS "${count} sources laid out as .clang-format says")
