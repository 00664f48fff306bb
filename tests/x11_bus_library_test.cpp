// sd-bus loaded at run time: every call found, or a clear reason why not; and whether a
// session bus may be there, as sd_bus_open_user would look for it.
#include <gtest/gtest.h>

#include "platform/x11/x11_bus_library.h"
#include "tests/bus_environment.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace quorvel::testing {
namespace {

using namespace forms;

TEST(BusLibrary, LoadsEveryCallOrSaysWhatIsMissing) {
  std::string why;
  auto library = TBusLibrary::Load(TBusLibrary::kFile, why);
  ASSERT_TRUE(library) << why;
#define EXPECT_FOUND(name) EXPECT_NE(library->name, nullptr) << #name;
  FORMS_SD_BUS_CALLS(EXPECT_FOUND)
#undef EXPECT_FOUND
  EXPECT_NE(library->vtable_format, nullptr);

  struct {
    const char* file;
    const char* why;
  } cases[] = {{"libquorvel-no-such-bus.so.0", "libquorvel-no-such-bus.so.0"},
               {"libc.so.6", "libc.so.6 has no sd_bus_add_match_async"}};
  for (const auto& c : cases) {
    why.clear();
    EXPECT_EQ(TBusLibrary::Load(c.file, why), nullptr) << c.file;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// A folder with, as asked, a socket or a plain file named "bus" in it.
class TRuntimeFolder {
 public:
  enum TBus { kNone, kSocket, kFile };
  explicit TRuntimeFolder(TBus bus) {
    char name[] = "/tmp/quorvel-runtime.XXXXXX";
    path_ = mkdtemp(name);
    std::string at = path_ + "/bus";
    if (bus == kFile) std::ofstream(at) << "no socket";
    if (bus == kSocket) {
      fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      at.copy(address.sun_path, sizeof address.sun_path - 1);
      EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
  }
  ~TRuntimeFolder() {
    if (fd_ >= 0) close(fd_);
    unlink((path_ + "/bus").c_str());
    rmdir(path_.c_str());
  }
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
  int fd_ = -1;
};

TEST(BusLibrary, ASessionBusMayExistWhereSdBusWouldLookForOne) {
  struct {
    const char* name;
    const char* given;     // the address the program names
    const char* variable;  // $DBUS_SESSION_BUS_ADDRESS; null: unset
    TRuntimeFolder::TBus runtime_bus;
    bool runtime_set;  // $XDG_RUNTIME_DIR
    bool may_exist;
  } cases[] = {
      {"an address given", "unix:path=/nonexistent", nullptr, TRuntimeFolder::kNone, false, true},
      {"the variable", "", "unix:path=/nonexistent", TRuntimeFolder::kNone, false, true},
      // Set, the variable is the address, even empty: the folder's socket is not looked at.
      {"the variable empty", "", "", TRuntimeFolder::kSocket, true, false},
      {"the runtime folder's socket", "", nullptr, TRuntimeFolder::kSocket, true, true},
      {"a file where the socket would be", "", nullptr, TRuntimeFolder::kFile, true, false},
      {"a runtime folder without one", "", nullptr, TRuntimeFolder::kNone, true, false},
      {"no runtime folder", "", nullptr, TRuntimeFolder::kSocket, false, false},
  };
  for (const auto& c : cases) {
    TRuntimeFolder folder(c.runtime_bus);
    TBusEnvironment environment(c.variable, c.runtime_set ? folder.Path() : nullptr);
    EXPECT_EQ(SessionBusMayExist(c.given), c.may_exist) << c.name;
  }
}

}  // namespace
}  // namespace quorvel::testing
