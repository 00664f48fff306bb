// Every fuzz target's check on its seeds and on the inputs a fuzzer once found at fault
// (tests/fuzz/<target>/seeds and .../found), so that what was mended stays mended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/checks.h"

namespace quorvel::fuzz {
namespace {

namespace fs = std::filesystem;

class FuzzInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzInputs, AreHandledAsTheirTargetExpects) {
  const TCheck check = FindCheck(GetParam());
  ASSERT_NE(check, nullptr);
  // tests/fuzz of the tree under test; CTest sets it.
  const char* inputs_folder = std::getenv("QUORVEL_FUZZ_INPUTS");
  ASSERT_NE(inputs_folder, nullptr)
      << "QUORVEL_FUZZ_INPUTS is not set: run the tests with ctest, or set it to tests/fuzz";
  int inputs = 0;
  for (const char* kind : {"seeds", "found"}) {
    const fs::path folder = fs::path(inputs_folder) / GetParam() / kind;
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string input(std::istreambuf_iterator<char>(in), {});
      EXPECT_EQ(check(input), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seeds for " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzInputs,
                         ::testing::Values("description", "hive", "hive_store", "bmp", "ico"));

}  // namespace
}  // namespace quorvel::fuzz
