# Run by `make install` before any file is copied: writes to the file that the environment's
# QUORVEL_NEW_FOLDERS names each folder of QUORVEL_INSTALL_DIRS (below the prefix, DESTDIR
# included) that is not there yet, with the folders above it that are missing too, so that
# `make uninstall` removes the folders the install made and no other. CPack sets no such
# file and is left alone.
if(NOT DEFINED ENV{QUORVEL_NEW_FOLDERS})
  return()
endif()
set(new_folders "")
foreach(dir ${QUORVEL_INSTALL_DIRS})
  set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
  while(NOT EXISTS "${folder}" AND NOT folder STREQUAL "/")
    list(APPEND new_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES new_folders)
list(JOIN new_folders "\n" text)
if(new_folders)
  string(APPEND text "\n")
endif()
file(WRITE "$ENV{QUORVEL_NEW_FOLDERS}" "${text}")
