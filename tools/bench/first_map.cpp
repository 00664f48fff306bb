// Starts a program and reports how long it took from exec to the first map of a top-level
// window on $DISPLAY:
//   first_map [--log FILE] [--timeout SECONDS] [NAME=VALUE...] -- PROGRAM [ARGS...]
// It prints "PID MILLISECONDS" and leaves the program running, its output going to FILE
// (/dev/null by default). NAME=VALUE pairs are added to the program's environment only, so
// a preloaded library reaches the program and not this helper. Meant for a private X server
// on which nothing else maps windows meanwhile.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int Usage() {
  std::fprintf(stderr,
               "usage: first_map [--log FILE] [--timeout SECONDS] [NAME=VALUE...] -- PROGRAM "
               "[ARGS...]\n");
  return 2;
}

// The environment with the overrides in place of variables of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& o : overrides)
      replaced |= o.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

}  // namespace

int main(int argc, char** argv) {
  std::string log = "/dev/null";
  double timeout_s = 20;
  std::vector<std::string> overrides;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      log = argv[++i];
    } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeout_s = std::atof(argv[++i]);
    } else if (std::strchr(argv[i], '=')) {
      overrides.push_back(argv[i]);
    } else {
      return Usage();
    }
  }
  if (i + 1 >= argc) return Usage();
  char** program = argv + i + 1;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_map: cannot open the X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  std::vector<std::string> env = ChildEnvironment(overrides);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclose(&actions, ConnectionNumber(display));

  // The clock starts at the spawn: the time to exec is part of what a user waits for.
  const double start = NowMs();
  pid_t pid = 0;
  if (posix_spawnp(&pid, program[0], &actions, nullptr, program, envp.data()) != 0) {
    std::fprintf(stderr, "first_map: cannot start %s\n", program[0]);
    return 1;
  }
  const double deadline = start + timeout_s * 1e3;
  while (true) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.event == root) {
        std::printf("%d %.2f\n", int(pid), NowMs() - start);
        return 0;
      }
    }
    double left = deadline - NowMs();
    if (left <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, int(left) + 1);
  }
  std::fprintf(stderr, "first_map: %s mapped no window within %g s\n", program[0], timeout_s);
  kill(pid, SIGTERM);
  return 1;
}
