// Quorvel: a countdown clock to 1 January 2000 or 2001. Takes no command line.
#include <cstdio>
#include <string>

#include "app/program.h"
#include "platform/posix/posix_system.h"
#include "platform/x11/x11_backend.h"

int main() {
  std::string error;
  forms::TPosixSystem system;
  std::unique_ptr<forms::TBackend> backend = forms::CreateX11Backend(system, error);
  if (!backend) {
    std::fprintf(stderr, "quorvel: %s\n", error.c_str());
    return 1;
  }
  quorvel::TProgram program(*backend);
  if (!program.Start()) return 1;
  return program.Run();
}
