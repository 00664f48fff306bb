# What `make install` puts on the machine, below CMAKE_INSTALL_PREFIX: the program, its
# menu entry, its icon in the desktop's icon theme, its AppStream description and its manual
# page. `make uninstall` removes exactly what the manifest of the last install lists.
include(GNUInstallDirs)
# Installing needs the program only; `make deb` builds it first, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUORVEL_DATA ${CMAKE_SOURCE_DIR}/data)
# The sizes make_pictures draws into data/icons; 32 is the tray's own picture.
set(QUORVEL_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUORVEL_DATA}/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORVEL_DATA}/com.brevantis.quorvel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUORVEL_DATA}/quorvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size ${QUORVEL_ICON_SIZES})
  install(FILES ${QUORVEL_DATA}/icons/quorvel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quorvel.png)
endforeach()
