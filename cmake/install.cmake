# What `make install` puts on the machine, below CMAKE_INSTALL_PREFIX: the program, its
# menu entry, its icon in the desktop's icon theme, its AppStream description, its manual
# page, and its changelog and copyright. `make uninstall` removes exactly what the manifest
# of the last install lists, and the folders it made.
include(GNUInstallDirs)
# Installing needs the program only; `make deb` builds it first, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUORVEL_DATA ${CMAKE_SOURCE_DIR}/data)
# The sizes make_pictures draws into data/icons; 32 is the tray's own picture.
set(QUORVEL_ICON_SIZES 16 22 24 32 48 64 128 256)

set(QUORVEL_INSTALL_DIRS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
foreach(size ${QUORVEL_ICON_SIZES})
  list(APPEND QUORVEL_INSTALL_DIRS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(QUORVEL_INSTALL_DIRS \"${QUORVEL_INSTALL_DIRS}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/new_folders.cmake)

# The manual page and the changelog are installed compressed, as Debian's policy has them,
# and built with the program, since installing builds nothing else.
set(QUORVEL_COMPRESSED "")
foreach(name quorvel.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
                     COMMAND sh -c "gzip -9n <'${QUORVEL_DATA}/${name}' >'${name}.gz'"
                     DEPENDS ${QUORVEL_DATA}/${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  list(APPEND QUORVEL_COMPRESSED ${CMAKE_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(quorvel_compressed_docs DEPENDS ${QUORVEL_COMPRESSED})
add_dependencies(quorvel quorvel_compressed_docs)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program keeps the compilers' notes in .comment; Debian's own packages drop them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${QUORVEL_DATA}/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORVEL_DATA}/com.brevantis.quorvel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${QUORVEL_DATA}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size ${QUORVEL_ICON_SIZES})
  install(FILES ${QUORVEL_DATA}/icons/quorvel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quorvel.png)
endforeach()
