// One libFuzzer target; QUORVEL_FUZZ_TARGET names which check it runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Looked up once, on the first input, and kept for the run.
  static const quorvel::fuzz::TCheck check = quorvel::fuzz::FindCheck(QUORVEL_FUZZ_TARGET);
  const std::string broken = check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "%s: %s\n", QUORVEL_FUZZ_TARGET, broken.c_str());
    // libFuzzer takes the abort for a crash and keeps the input that caused it.
    std::abort();
  }
  return 0;
}
