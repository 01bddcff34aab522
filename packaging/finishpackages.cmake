# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made; writes each again with dpkg-deb.
#
# - cpack (CMake 3.25) gives the ar members of a package the modes its files
#   have under the packager's umask, and makes the debug-symbol package's
#   folders under that umask too: here every folder gets 755, every file 644,
#   or 755 where it is a program, whatever the umask.
# - It writes the debug-symbol package's md5sums with the packager's absolute
#   paths (which lintian rejects, and which differ from one build folder to the
#   next), and gives that package no documentation folder: here its md5sums are
#   relative to the root, its debug files are data (644), and
#   /usr/share/doc/<name>-dbgsym is a link to the program's own folder, as
#   Debian's debug-symbol packages have it (the package depends on the
#   program's at the same version).
#
# dpkg-deb gives the ar members mode 644 and the date of SOURCE_DATE_EPOCH, and
# no file a later date.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.d?deb$")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/package-tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)

    if(package MATCHES "/([^/_]+)-dbgsym_[^/]*\\.ddeb$")
        set(program_package ${CMAKE_MATCH_1})
        set(doc_dir ${tree}/usr/share/doc)
        file(MAKE_DIRECTORY ${doc_dir})
        file(CHMOD ${tree}/usr/share ${doc_dir}
             DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                   GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        file(CREATE_LINK ${program_package} ${doc_dir}/${program_package}-dbgsym SYMBOLIC)

        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
        list(SORT files)
        set(md5sums "")
        foreach(file IN LISTS files)
            if(NOT IS_SYMLINK ${tree}/${file})
                file(CHMOD ${tree}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
                file(MD5 ${tree}/${file} sum)
                string(APPEND md5sums "${sum}  ${file}\n")
            endif()
        endforeach()
        file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
        file(CHMOD ${tree}/DEBIAN/md5sums PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()

    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
