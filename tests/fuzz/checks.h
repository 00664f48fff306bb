// What each fuzz target does with one input, and the properties it holds to. The targets run
// these under libFuzzer; the ordinary suite runs them on the seeds and on every input a
// fuzzer once found at fault.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// Reads one input; "" when it was handled as it should be, else what went wrong.
using TCheck = std::string (*)(std::string_view input);

// By target name: "description", "hive", "hive_store", "bmp", "ico"; null for another name.
TCheck FindCheck(std::string_view target);

}  // namespace quorvel::fuzz
