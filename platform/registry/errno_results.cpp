/*
 * Sorts errno values into a few registry results; one not listed gives the caller's fallback, so
 * EIO from a hive write becomes ERROR_WRITE_FAULT.
 */
#include "platform/registry/errno_results.h"

#include <cerrno>

#include "platform/registry/registry.h"

namespace forms {

int32_t ErrorFromErrno(int err, int32_t fallback) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
#ifdef EDQUOT  // not on every C library
    case EDQUOT:
#endif
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    default:
      return fallback;
  }
}

}  // namespace forms
