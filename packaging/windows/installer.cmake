# SPDX-License-Identifier: MIT
# The Windows deliverables, made by CPack from the installed files: an
# installer (NSIS, with makensis from Debian's nsis) and a zip of the same
# files for those who do not install.
set(CPACK_GENERATOR NSIS ZIP)
# The installer's script is the program's own, NSIS.template.in beside this
# file, which CPack finds in CPACK_MODULE_PATH: French throughout, an upgrade
# that removes the installed copy only once the new one is whole, and an
# uninstaller that leaves nothing behind.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# The version as the program writes it (1.00.0019), in the installer's pages,
# its version information and the list of installed programs.
set(CPACK_NUMALEAT_DISPLAY_VERSION ${NUMALEAT_DISPLAY_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${NUMALEAT_WINDOWS_PACKAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${NUMALEAT_WINDOWS_FOLDER})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${NUMALEAT_WINDOWS_FOLDER})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "${NUMALEAT_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${NUMALEAT_TITLE}")
set(CPACK_NSIS_URL_INFO_ABOUT "${NUMALEAT_PUBLIC_URL}")
set(CPACK_NSIS_MUI_ICON ${NUMALEAT_ICON_DIR}/numaleat.ico)
set(CPACK_NSIS_MUI_UNIICON ${NUMALEAT_ICON_DIR}/numaleat.ico)
# The program file, which the Start-menu shortcut "6 Numéros sur 49" starts
# and whose icon it shows, as does the entry in the list of installed programs.
set(CPACK_NSIS_INSTALLED_ICON_NAME numaleat.exe)
# A 64-bit installer for a 64-bit program, which also runs where there is no
# 32-bit Windows (Wine without its 32-bit half); Unicode, since the shortcut's
# name has an accented letter, whatever the code page of the Windows.
# SetDateSave off: the installer does not store the times of the files it
# carries (NSIS otherwise keeps each one's, its staged copy's, made anew by
# every cpack run), so the same commit makes the same installer; installed
# files get the time of their installation.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
