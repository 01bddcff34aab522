# SPDX-License-Identifier: MIT
# The Windows deliverables, made by CPack from the installed files: an
# installer (NSIS, with makensis from Debian's nsis) and a zip of the same
# files for those who do not install.
set(CPACK_GENERATOR NSIS ZIP)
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
# The Start-menu shortcut; it shows the icon of the program file. The entry in
# the list of installed programs shows the same.
set(CPACK_PACKAGE_EXECUTABLES numaleat "${NUMALEAT_TITLE}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME numaleat.exe)
# A licence that asks nothing of the person installing needs no page to accept.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A new version replaces the one installed, after asking.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for a 64-bit program, which also runs where there is no
# 32-bit Windows (Wine without its 32-bit half); Unicode, since the shortcut's
# name has an accented letter, whatever the code page of the Windows.
# SetDateSave off: the installer does not store the times of the files it
# carries (NSIS otherwise keeps each one's, its staged copy's, made anew by
# every cpack run, and so does the installer's own page settings file), so
# the same commit makes the same installer; installed files get the time of
# their installation.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
