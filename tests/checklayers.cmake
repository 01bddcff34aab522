# SPDX-License-Identifier: MIT
# The layers point one way: the window and the draw name no platform, include
# nothing of the layers that serve them from outside, and link none of them.
#
#   cmake -DSOURCE_DIR=… -DWINDOW_LINKS=… -DDRAW_LINKS=… -P checklayers.cmake
cmake_minimum_required(VERSION 3.25)
set(outer_layers platform accessibility app)
set(outer_targets platform accessibility xcbplumbing framecorrection numaleat)
# What names a platform: X11 and its libraries, Windows' API, Qt's native
# interfaces and its platform's name.
set(platform_words "xcb" "X11" "Xlib" "wayland" "platformName" "nativeInterface" "QNativeInterface"
    "windows\\.h" "HWND" "Q_OS_WIN" "WIN32")

set(problems "")
foreach(layer IN ITEMS ${outer_layers})
    file(GLOB headers RELATIVE ${SOURCE_DIR}/${layer} ${SOURCE_DIR}/${layer}/*.h)
    list(APPEND outer_headers ${headers})
endforeach()
foreach(inner IN ITEMS window draw)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${inner}/*.h ${SOURCE_DIR}/${inner}/*.cpp
         ${SOURCE_DIR}/${inner}/*.ui ${SOURCE_DIR}/${inner}/CMakeLists.txt)
    foreach(source IN LISTS sources)
        file(READ ${source} text)
        foreach(word IN LISTS platform_words)
            if(text MATCHES "${word}")
                string(APPEND problems "${source} names a platform: ${word}\n")
            endif()
        endforeach()
        foreach(header IN LISTS outer_headers)
            if(text MATCHES "#include [\"<]${header}[\">]")
                string(APPEND problems "${source} includes ${header} of an outer layer\n")
            endif()
        endforeach()
    endforeach()
endforeach()
foreach(links IN ITEMS WINDOW_LINKS DRAW_LINKS)
    foreach(target IN LISTS ${links})
        if(target IN_LIST outer_targets)
            string(APPEND problems "${links} has ${target}, a target of an outer layer\n")
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "The layers do not point one way:\n${problems}")
endif()
message(STATUS "window/ and draw/ know no platform and nothing of the layers around them")
