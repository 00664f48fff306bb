# `make deb`: a Debian package of what cmake/install.cmake installs, below /usr. The shared
# libraries it needs are found by dpkg-shlibdeps from the real binary, so the list follows
# the linking; the font it draws with, and sd-bus, which it loads itself, are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@brevantis.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown clock to the new millennium")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small borderless clock face that counts the days, hours, minutes and seconds\n\
to 1 January 2000 or 2001, with a swinging pendulum in the notification area.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# sd-bus is loaded at run time, for the StatusNotifierItem tray, so dpkg-shlibdeps does not
# see it; without it the program runs and its icon goes into XEmbed trays only.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsystemd0)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)
