# Removes every file that `make install` wrote, as the list it kept names them (DESTDIR
# included), then each folder it made that is empty now, then the lists:
#   cmake -DMANIFEST=<build>/installed-by-USER.txt
#         -DFOLDERS=<build>/installed-by-USER-folders.txt -P uninstall.cmake
foreach(var MANIFEST FOLDERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "uninstall: ${var} is not set")
  endif()
endforeach()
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

# A folder sorts before the folders inside it, so the reverse order empties each one first.
# One that still holds something (put there by another program) stays.
set(folders "")
if(EXISTS ${FOLDERS})
  file(STRINGS ${FOLDERS} folders)
endif()
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
    file(GLOB left ${folder}/* ${folder}/.*)
    if(NOT left)
      message(STATUS "Removing the empty folder ${folder}")
      file(REMOVE_RECURSE ${folder})
    endif()
  endif()
endforeach()
file(REMOVE ${MANIFEST} ${FOLDERS})
