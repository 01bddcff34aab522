# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made. CMake 3.25 writes the debug-symbol
# package's md5sums with the packager's absolute paths (which lintian rejects,
# and which differ from one build folder to the next), and gives that package no
# documentation folder. This rebuilds it with dpkg-deb: md5sums relative to the
# root, and /usr/share/doc/<name>-dbgsym a link to the program's own folder, as
# Debian's debug-symbol packages have it (the package depends on the program's). dpkg-deb gives the ar members the
# date of SOURCE_DATE_EPOCH and no file a later one.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "/([^/_]+)-dbgsym_[^/]*\\.ddeb$")
        continue()
    endif()
    set(program_package ${CMAKE_MATCH_1})
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)

    set(doc_dir ${tree}/usr/share/doc)
    file(MAKE_DIRECTORY ${doc_dir})
    file(CHMOD ${tree}/usr/share ${doc_dir}
         DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                               GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(CREATE_LINK ${program_package} ${doc_dir}/${program_package}-dbgsym SYMBOLIC)

    # Debug files are data, not programs (cpack keeps the program's mode).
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

    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
