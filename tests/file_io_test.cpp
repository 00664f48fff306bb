// Whole reads and writes: bounded against endless files, and never stalled by a file that
// takes no more bytes.
#include "platform/posix/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace forms {
namespace {

TEST(FileIo, ReadingAnEndlessFileStopsAtTheLimit) {
  int fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string bytes = "x";
  EXPECT_TRUE(ReadAll(fd, bytes, 100000));
  EXPECT_EQ(bytes.size(), 100000u);
  close(fd);
}

// Each call takes at most a few bytes, then none at all.
std::string written;
ssize_t TakesFiveThenNothing(int, const void* data, size_t size) {
  size_t n = written.size() >= 12 ? 0 : std::min<size_t>(size, 5);
  written.append(static_cast<const char*>(data), n);
  return ssize_t(n);
}

TEST(FileIo, AWriteThatTakesNothingFailsAsAFullDisk) {
  alarm(10);  // a loop that waits for the bytes to go would never end
  written.clear();
  errno = 0;
  EXPECT_FALSE(WriteAll(-1, "twenty bytes of text", TakesFiveThenNothing));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(written, "twenty bytes of");
  written.clear();
  EXPECT_TRUE(WriteAll(-1, "short text", TakesFiveThenNothing));
  EXPECT_EQ(written, "short text");
  alarm(0);
}

}  // namespace
}  // namespace forms
