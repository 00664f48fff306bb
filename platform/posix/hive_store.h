// The hive file on disk and its copy in memory, kept in step across running copies of the
// program: reads follow the file when it changed, and every change is one transaction under a
// lock that replaces the file atomically, so a crash leaves the old file or the new one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry.h"

namespace forms {

// The largest hive file that is read; a larger one is set aside. It also bounds what a
// change may make of the file.
constexpr size_t kMaxHiveBytes = 1 << 20;

// What tells one version of the hive file from another without reading it.
struct TFileStamp {
  bool present = false;
  int error = 0;  // of a failed look at the path, other than its absence
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

class TFileLock;

// How long a transaction waits for another program to let go of the lock before it gives up.
constexpr int kLockWaitMs = 3000;

class THiveStore {
 public:
  using TEdit = std::function<LONG(THive&)>;
  // 0 lets a step go ahead; an errno makes it fail so.
  using TWriteFault = std::function<int(std::string_view stage)>;

  explicit THiveStore(std::string path);
  ~THiveStore();
  THiveStore(const THiveStore&) = delete;
  THiveStore& operator=(const THiveStore&) = delete;

  // Reads the file again when it changed since it was last read. A file that cannot be parsed
  // is set aside; one that cannot be read at all (not a regular file, no permission) is left
  // as it is. Either way the hive is then empty, and the user is told.
  void Refresh();
  const THive& Hive() const { return hive_; }
  // Under the lock: brings the hive up to the file, applies `edit` to a copy and writes that.
  // When the edit or the write fails, memory and file stay as they were; a write that the
  // file or its folder refuses is told to the user, once for each reason.
  LONG Change(const TEdit& edit);
  void SetWriteFault(TWriteFault fault) { fault_ = std::move(fault); }
  void SetLockWait(int ms) { lock_wait_ms_ = ms; }
  // Why a change would be refused now, without waiting for the lock: the file read-only (told
  // here, once), left alone, or its lock kept by another program through a wait of this hold;
  // ERROR_SUCCESS when a change may be tried.
  LONG Refusal();

  // Holds the lock from the first Hold to the last Release, so that the transactions in
  // between run as one sequence against other running copies'. A lock that cannot be had
  // leaves each transaction to lock for itself; one that another program kept through the
  // whole wait (it is stopped, or hangs), or whose wait a signal to end cut short, is not
  // waited for again before the last Release, and the changes meanwhile are refused. Reads
  // go on: every write replaces the file whole.
  void Hold();
  void Release();
  // Lets go of a held lock while the user reads a notice, and takes it again.
  void Pause();
  void Resume();

  // Sentences for the user gathered since the last call.
  std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

  // From the first BeginBatch to the last EndBatch, changes are made in memory (a refusal
  // still shows at once) and written at the end in one transaction, told like any write
  // when it fails; memory then goes back to what the file holds. Nests.
  void BeginBatch() { ++batches_; }
  LONG EndBatch();

 private:
  // Runs `body` under the lock; when the lock cannot be had, says why in `lock_failure`.
  LONG Locked(const std::function<LONG()>& body, std::string* lock_failure = nullptr);
  void TakeLock();
  // A wait that another program outlasted is told, once; either that or an end signal stops
  // the waits of this hold.
  void NoteLockOutcome(const TFileLock& lock);
  void Read();
  void SetAside(const TFileStamp& damaged, const std::string& why);
  // Reads see an empty hive and writes are refused, so the file is never overwritten.
  void Refuse(const TFileStamp& stamp, const std::string& sentence);
  std::string CannotRead(const std::string& why) const;
  LONG Write(THive next);
  LONG WriteFailed(int err);
  void Adopt(THive hive, int fd, const TFileStamp& stamp, bool read_only);
  void Forget();
  void Tell(const std::string& sentence);

  std::string path_;
  THive hive_;
  TFileStamp stamp_;  // of the file hive_ was read from or written to
  // Kept open so that the inode cannot be reused: another inode at the path is another file.
  int held_fd_ = -1;
  bool locked_ = false;     // this process holds the lock now
  bool refused_ = false;    // the file is left alone: no writes over it
  bool read_only_ = false;  // the file's mode allows no writing
  bool busy_ = false;       // this hold waits for the lock no more
  int holds_ = 0;
  int batches_ = 0;
  std::optional<THive> batch_before_;  // the hive before the batch's first change
  int lock_wait_ms_ = kLockWaitMs;
  std::unique_ptr<TFileLock> held_lock_;
  TWriteFault fault_;
  std::vector<std::string> notices_;
  std::set<std::string> told_;
};

}  // namespace forms
