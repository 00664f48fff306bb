// A private Xvfb for the suites that need a real server: started once per suite on a display
// it picks itself (so that suites running side by side never meet), ended with the suite,
// and ending with the test process should that crash first.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quorvel::testing {

class TPrivateXvfb {
 public:
  // Its display's name, "" when no Xvfb could start (the suite then skips). `screen`: the
  // screen's width, height and depth, as Xvfb's -screen takes them.
  std::string Start(const char* screen = "64x64x24") {
    int fds[2];
    if (pipe(fds) != 0) return "";
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      // Not holding the test's output open.
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Up to the line's end: the number and its newline may come in two writes, and a pipe
    // closed after the first makes the server fail the second and end.
    std::string number;
    char c;
    while (server_ > 0 && number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
  }
  void Stop() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    server_ = -1;
  }

 private:
  pid_t server_ = -1;
};

}  // namespace quorvel::testing
