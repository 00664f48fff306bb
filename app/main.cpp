// Quorvel: a countdown clock to 1 January 2000 or 2001. Takes no command line.
#include <cstdio>
#include <string>

#include "app/program.h"
#if defined(_WIN32)
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_system.h"
#else
#include "platform/posix/posix_system.h"
#include "platform/x11/x11_backend.h"
#endif

namespace {

// The operating system and the window system this build is for.
#if defined(_WIN32)
using TSystemOfBuild = forms::TWin32System;
std::unique_ptr<forms::TBackend> CreateBackend(TSystemOfBuild& system, std::string& error) {
  return forms::CreateWin32Backend(system, error);
}
#else
using TSystemOfBuild = forms::TPosixSystem;
std::unique_ptr<forms::TBackend> CreateBackend(TSystemOfBuild& system, std::string& error) {
  return forms::CreateX11Backend(system, error);
}
#endif

}  // namespace

int main() {
  std::string error;
  TSystemOfBuild system;
  std::unique_ptr<forms::TBackend> backend = CreateBackend(system, error);
  if (!backend) {
    std::fprintf(stderr, "quorvel: %s\n", error.c_str());
    return 1;
  }
  quorvel::TProgram program(*backend);
  if (!program.Start()) return 1;
  return program.Run();
}
