// Whole reads and writes on a file descriptor, as the hive store makes them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace forms {

// Appends what is left of the file, up to `limit` bytes and no more, so that an endless file
// cannot exhaust memory. False on a read error, with errno set.
bool ReadAll(int fd, std::string& out, size_t limit);

using TWriteCall = ssize_t (*)(int fd, const void* data, size_t size);
// Writes all of `text`. False on an error, and when a write takes nothing (errno is then
// ENOSPC), so that a file that takes no more bytes cannot stall the program.
bool WriteAll(int fd, std::string_view text, TWriteCall write_call = nullptr);

}  // namespace forms
