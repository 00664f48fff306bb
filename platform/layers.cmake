# The layers of the form library, checked on every build: each folder includes only itself
# and the folders below it, and only the folders that stand for an operating system or a
# window system include their headers. Run as cmake -DROOT=<source folder> -DSTAMP=<file> -P.

# From the bottom. The folders after registry are implementations of the seams below them.
set(LAYERS core graphics widgets winapi registry posix)
# Side by side at the top: each may use every layer, none of the others.
set(TOPS headless x11 win32)
# What only they may include.
set(SYSTEM_HEADERS "unistd\\.h|sys/|fcntl\\.h|dlfcn\\.h|pwd\\.h|signal\\.h|poll\\.h|X11/|systemd/|windows\\.h")
set(SYSTEM_FOLDERS posix headless x11 win32)

set(faults "")
foreach(folder IN LISTS LAYERS TOPS)
  list(FIND LAYERS ${folder} rank)
  if(rank EQUAL -1)
    set(allowed ${LAYERS} ${folder})
    # Windows stands on the portable layers alone: nothing of POSIX is there.
    if(folder STREQUAL "win32")
      list(REMOVE_ITEM allowed posix)
    endif()
  else()
    math(EXPR last "${rank}")
    set(allowed "")
    foreach(i RANGE 0 ${last})
      list(GET LAYERS ${i} below)
      list(APPEND allowed ${below})
    endforeach()
  endif()
  file(GLOB files ${ROOT}/platform/${folder}/*.h ${ROOT}/platform/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include ")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include \"platform/([a-z0-9]+)/")
        list(FIND allowed ${CMAKE_MATCH_1} found)
        if(found EQUAL -1)
          list(APPEND faults "${file}: ${line} (above ${folder})")
        endif()
      elseif(line MATCHES "^#include <(${SYSTEM_HEADERS})")
        list(FIND SYSTEM_FOLDERS ${folder} found)
        if(found EQUAL -1)
          list(APPEND faults "${file}: ${line} (a system header outside the system folders)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "The form library's layers are broken:\n${text}")
endif()
file(WRITE ${STAMP} "")
