# Removes every file that `make install` wrote, as the list it kept names them (DESTDIR
# included), then the list:
#   cmake -DMANIFEST=<build>/installed-by-USER.txt -P uninstall.cmake
if(NOT DEFINED MANIFEST)
  message(FATAL_ERROR "uninstall: MANIFEST is not set")
endif()
if(NOT EXISTS ${MANIFEST})
  message(FATAL_ERROR "uninstall: no ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS ${MANIFEST} installed)
foreach(path ${installed})
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    message(STATUS "Removing ${path}")
    file(REMOVE ${path})
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()
file(REMOVE ${MANIFEST})
