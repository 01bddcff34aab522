# SPDX-License-Identifier: MIT
# What the Windows program loads besides itself, installed beside it: what
# Qt's windeployqt would copy for it (windeployqt is not part of Debian's Qt).
# The program finds Qt's plugins and translations in its own folder, since no
# Qt installation is there.

# Qt's libraries and the one plugin the program loads, the Windows platform.
# The window's style, Fusion, is part of Qt Widgets, and its icon is made from
# pixels in the program: no image-format plugin is loaded.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
# Debian's Qt 6.6 and later no longer load their plugins' CMake packages with
# the module (QT_SKIP_AUTO_PLUGIN_INCLUSION is on by default there): the
# platform plugin's is asked for by name, from beside Qt Gui's. Where Qt Gui
# has loaded it already, this finds it loaded.
find_package(Qt6QWindowsIntegrationPlugin REQUIRED CONFIG PATHS ${Qt6Gui_DIR} NO_DEFAULT_PATH)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)

# Qt's own texts in French. The translations are the same files on every
# platform: they come from the build machine's Qt.
find_file(NUMALEAT_QTBASE_FR qtbase_fr.qm
    HINTS ${QT_HOST_PATH}/share/qt6/translations ${QT_HOST_PATH}/translations
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${NUMALEAT_QTBASE_FR} DESTINATION translations)

# The MinGW runtime that the program and Qt are linked with. Debian's copies
# carry their debugging information; the program's need none.
set(runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/runtime)
file(MAKE_DIRECTORY ${runtime_dir})
foreach(runtime libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler does not know where ${runtime} is")
    endif()
    add_custom_command(OUTPUT ${runtime_dir}/${runtime}
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${runtime_dir}/${runtime} ${path}
        DEPENDS ${path})
    list(APPEND stripped_runtime ${runtime_dir}/${runtime})
endforeach()
add_custom_target(runtime ALL DEPENDS ${stripped_runtime})
install(FILES ${stripped_runtime} DESTINATION .)

# The terms that all this is shipped under: the program's licence; Qt's, from
# the finished Qt (Debian's copyright file of its source and the licence texts
# it names); and those of the MinGW runtime, Debian's copyright files of the
# packages it comes from.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
set(qt_licences ${QT6_INSTALL_PREFIX}/licences)
install(FILES ${qt_licences}/copyright DESTINATION licences RENAME Qt-copyright.txt)
install(FILES ${qt_licences}/LGPL-3.0-only.txt ${qt_licences}/GPL-2.0-only.txt ${qt_licences}/GPL-3.0-only.txt
        DESTINATION licences)
install(FILES /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
        DESTINATION licences RENAME MinGW-gcc-runtime-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright
        DESTINATION licences RENAME MinGW-w64-copyright.txt)
