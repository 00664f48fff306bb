// Runs the whole program on the headless display, counting down from 1999-12-31 23:00:00,
// for a number of refresh intervals:
//   refresh_cost TICKS
// Under an instruction counter, two runs with different TICKS give the cost of one refresh
// without the start-up. The settings live in a temporary folder that is removed at the end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/posix/hive_file_store.h"
#include "platform/registry/registry.h"
#include "platform/widgets/form.h"
#include "platform/winapi/notification_area.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: refresh_cost TICKS\n");
    return 2;
  }
  const long ticks = std::atol(argv[1]);
  char folder[] = "/tmp/quorvel-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("refresh_cost: mkdtemp");
    return 1;
  }
  int status = 0;
  {
    forms::THeadlessBackend backend;
    backend.SetLocalTime({1999, 12, 31, 23, 0, 0});
    forms::RegistryUseHive(std::string(folder) + "/registry.reg");
    quorvel::TProgram program(backend);
    if (program.Start()) {
      forms::TApplication& app = program.App();
      app.MainForm()->Show();
      app.ProcessMessages();
      for (long i = 0; i < ticks; ++i) {
        backend.Advance(950);
        app.ProcessMessages();
      }
      // What the last refresh left in the notification area, to show the clock counted.
      std::printf("%s\n", forms::NotificationArea().Tip(app.MainForm()->Handle(), 1).c_str());
    } else {
      status = 1;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
