// The text encodings a hive file comes in: UTF-8, and UTF-16LE as the registry editor exports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The length of the UTF-8 sequence at s[i], or 0 when it is not well formed (overlong, a
// surrogate, past U+10FFFF, or cut short).
size_t Utf8SequenceLength(std::string_view s, size_t i);
bool IsUtf8(std::string_view s);

// nullopt for an odd length or a surrogate without its partner.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes);
// nullopt when `text` is not UTF-8.
std::optional<std::string> Utf8ToUtf16Le(std::string_view text);

}  // namespace forms
