// The zone file followed by inotify: the file (through its link), the link's folder and the
// folder of the file it names, so that a replaced link, a file renamed over the zone and a
// folder made later all show, without a look at the disk at every reading.
#pragma once

#include <string>
#include <vector>

namespace forms {

class TZoneWatch {
 public:
  TZoneWatch() = default;
  ~TZoneWatch();
  TZoneWatch(const TZoneWatch&) = delete;
  TZoneWatch& operator=(const TZoneWatch&) = delete;

  // Watches the zone file at `path`, dropping what was watched before. False when inotify
  // is unavailable (its limits reached): the caller looks at the file itself.
  bool Arm(const std::string& path);
  // Readable when an event waits; -1 when nothing is armed.
  int Fd() const { return fd_; }
  // Reads the waiting events; true when one may have touched the zone file.
  bool TakeChange();

 private:
  struct TWatch {
    int wd;
    std::string name;  // the entry of the folder that matters; empty: the file itself
  };
  bool Add(const std::string& path, const std::string& name, bool folder);
  void Close();

  int fd_ = -1;
  std::vector<TWatch> watches_;
};

}  // namespace forms
