// The lock that serialises the hive file's transactions across running copies of the program:
// an exclusive flock on "<hive>.lock". The hive itself is never locked, as every write
// replaces it.
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace forms {

class TFileLock {
 public:
  enum class TOutcome {
    kLocked,  // held, or, where no lock can be opened for this user, gone without one
    kHeld,    // another program kept it for the whole wait: one that is stopped, or hangs
    kEnded,   // a signal to end the program came during the wait
    kFailed,  // the lock file cannot be had: why says what stops it
  };

  // Waits at most `wait_ms` for another holder to let go.
  TFileLock(const std::string& hive_path, int wait_ms);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  TOutcome Outcome() const { return outcome_; }
  bool Ok() const { return outcome_ == TOutcome::kLocked; }
  LONG Result() const { return result_; }
  const std::string& Why() const { return why_; }

 private:
  // The lock file, opened; -1 when it cannot be opened (errno says why).
  int OpenLockFile(const std::string& lock_path);
  void Wait(int wait_ms);
  void Fail(int err, std::string why = "");

  int fd_ = -1;
  TOutcome outcome_ = TOutcome::kLocked;
  LONG result_ = ERROR_SUCCESS;
  std::string why_;
};

}  // namespace forms
