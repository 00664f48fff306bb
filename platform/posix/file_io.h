// The file calls the hive store makes: whole reads and writes on a file descriptor, folders,
// owners, and what a failure means to a registry call.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/errno_results.h"
#include "platform/registry/registry.h"

namespace forms {

// The folder a path names a file in ("." for none).
std::string FolderOf(const std::string& path);
// Makes the folder and its missing parents, each its owner's alone; 0 or the errno of the
// failure.
int EnsureFolder(const std::string& dir);
// As root, gives what `fd` opens to the owner and group of `folder`, where that is another
// user: what root makes in a user's settings folder stays that user's to use.
void GiveToFolderOwner(int fd, const std::string& folder);

// Appends what is left of the file, up to `limit` bytes and no more, so that an endless file
// cannot exhaust memory. False on a read error, with errno set.
bool ReadAll(int fd, std::string& out, size_t limit);

using TWriteCall = ssize_t (*)(int fd, const void* data, size_t size);
// Writes all of `text`. False on an error, and when a write takes nothing (errno is then
// ENOSPC), so that a file that takes no more bytes cannot stall the program.
bool WriteAll(int fd, std::string_view text, TWriteCall write_call = nullptr);

}  // namespace forms
