// The signals a desktop ends its programs with: SIGTERM and SIGHUP at a logout, SIGINT at
// Ctrl-C in a terminal. Their handler only writes to a pipe; the message loop reads it and
// ends the program there, quietly and with exit code 0, saving nothing, as a logout ends a
// program on its own platform.
#pragma once

namespace forms {

class TEndSignals {
 public:
  // Installs the handlers for as long as the object lives; one object at a time.
  TEndSignals();
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // Readable once a signal came: a wait on it wakes.
  int Fd() const { return read_fd_; }
  // Whether a signal came since the last call.
  bool Take();
  // Whether a signal came that the loop has not taken yet: a wait elsewhere ends at it.
  static bool Pending();

 private:
  int read_fd_ = -1;
};

}  // namespace forms
