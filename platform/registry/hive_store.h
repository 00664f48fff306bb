// The hive file on disk and its copy in memory, kept in step across running copies of the
// program: reads follow the file when it changed, and every change is one transaction under a
// lock that replaces the file atomically, so a crash leaves the old file or the new one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry.h"

namespace forms {

// What tells one version of the hive file from another without reading it.
struct TFileStamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

class THiveStore {
 public:
  using Edit = std::function<LONG(THive&)>;
  using WriteFault = std::function<bool(std::string_view stage)>;

  explicit THiveStore(std::string path) : path_(std::move(path)) {}
  ~THiveStore();
  THiveStore(const THiveStore&) = delete;
  THiveStore& operator=(const THiveStore&) = delete;

  // Reads the file again when it changed since it was last read. A file that cannot be parsed
  // is set aside and the hive is empty.
  LONG Refresh();
  const THive& Hive() const { return hive_; }
  // Under the lock: brings the hive up to the file, applies `edit` to a copy and writes that.
  // When the edit or the write fails, memory and file stay as they were.
  LONG Change(const Edit& edit);
  void SetWriteFault(WriteFault fault) { fault_ = std::move(fault); }
  // Sentences for the user gathered since the last call.
  std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

 private:
  LONG Locked(const std::function<LONG()>& body);
  LONG Read();
  LONG SetAside(const TFileStamp& damaged, const std::string& why);
  LONG KeepDamaged(const TFileStamp& damaged, const std::string& why);
  LONG Write(THive next);
  void Adopt(THive hive, int fd, const TFileStamp& stamp);
  void Forget();

  std::string path_;
  THive hive_;
  TFileStamp stamp_;  // of the file hive_ was read from or written to
  // Kept open so that the inode cannot be reused: another inode at the path is another file.
  int held_fd_ = -1;
  bool locked_ = false;
  bool damaged_ = false;  // the file could be neither parsed nor set aside: no writes over it
  WriteFault fault_;
  std::vector<std::string> notices_;
};

}  // namespace forms
