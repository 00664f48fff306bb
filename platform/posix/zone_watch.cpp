#include "platform/posix/zone_watch.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace forms {

namespace {

constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                   IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

// "dir/name" split at its last slash; a path without one stands in the working folder.
void Split(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

}  // namespace

TZoneWatch::~TZoneWatch() {
  Close();
}

void TZoneWatch::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  watches_.clear();
}

bool TZoneWatch::Add(const std::string& path, const std::string& name, bool folder) {
  int wd = inotify_add_watch(fd_, path.c_str(), folder ? kFolderEvents : kFileEvents);
  if (wd < 0) return false;
  watches_.push_back({wd, name});
  return true;
}

bool TZoneWatch::Arm(const std::string& path) {
  // A fresh descriptor drops every old watch at once and any event about them.
  Close();
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  bool ok = true;
  // The file, through its links: a write into it or its removal.
  if (!Add(path, "", false) && errno != ENOENT && errno != ENOTDIR && errno != EACCES) {
    ok = false;
  }
  // The entry in its folder, and in the folder of the file a link names: a link or a file
  // put there anew. A folder that is not there yet is waited for in the nearest one that is.
  char resolved[PATH_MAX];
  std::string targets[2] = {path, realpath(path.c_str(), resolved) ? resolved : ""};
  for (const std::string& target : targets) {
    if (!ok || target.empty()) continue;
    std::string folder, name;
    Split(target, folder, name);
    while (!Add(folder, name, true)) {
      if (errno != ENOENT && errno != ENOTDIR && errno != EACCES) {
        ok = false;
        break;
      }
      if (folder == "/" || folder == ".") break;
      Split(std::string(folder), folder, name);
    }
  }
  if (!ok) Close();
  return ok;
}

bool TZoneWatch::TakeChange() {
  if (fd_ < 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED)) {
        changed = true;
        continue;
      }
      for (const TWatch& w : watches_) {
        if (w.wd != event->wd) continue;
        // The folder's own removal or move carries no name, and matters too.
        if (w.name.empty() || event->len == 0 || std::strcmp(event->name, w.name.c_str()) == 0) {
          changed = true;
        }
      }
    }
  }
  return changed;
}

}  // namespace forms
