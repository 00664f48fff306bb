// Where the X11 backend finds the file of the program's face, before it asks fontconfig.
// GoogleTest first: Xlib's macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include "platform/x11/x11_fonts.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace forms {
namespace {

namespace fs = std::filesystem;

class FaceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quorvel-fonts-XXXXXX";
    root_ = mkdtemp(name);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder under the test's own, holding empty files of those names.
  std::string Folder(const std::string& name, const std::vector<std::string>& files) {
    fs::path folder = root_ / name;
    fs::create_directories(folder);
    for (const std::string& file : files) std::ofstream(folder / file).put('\0');
    return folder.string();
  }

  fs::path root_;
};

const std::string kFamily = TX11Fonts::FamilyFor(kSystemFontName);

TEST_F(FaceFileTest, TakesTheFirstFolderThatHoldsTheFace) {
  std::string empty = Folder("empty", {});
  std::string first = Folder("first", {"LiberationSansNarrow-Regular.ttf"});
  std::string second = Folder("second", {"LiberationSansNarrow-Regular.ttf"});
  EXPECT_EQ(TX11Fonts::FaceFile(kFamily, false, {empty, first, second}),
            first + "/LiberationSansNarrow-Regular.ttf");
}

TEST_F(FaceFileTest, BoldAndRegularAreFilesOfTheirOwn) {
  std::string both =
      Folder("both", {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"});
  std::string regular_only = Folder("regular", {"LiberationSansNarrow-Regular.ttf"});
  EXPECT_EQ(TX11Fonts::FaceFile(kFamily, true, {both}), both + "/LiberationSansNarrow-Bold.ttf");
  // No bold file: fontconfig is asked, which can embolden the regular face.
  EXPECT_EQ(TX11Fonts::FaceFile(kFamily, true, {regular_only}), "");
}

TEST_F(FaceFileTest, LeavesEverythingElseToFontconfig) {
  std::string folder = Folder("fonts", {"LiberationSansNarrow-Regular.ttf"});
  // Another machine's layout, or no fonts package at all.
  EXPECT_EQ(TX11Fonts::FaceFile(kFamily, false, {root_ / "missing", Folder("other", {})}), "");
  EXPECT_EQ(TX11Fonts::FaceFile(kFamily, false, {}), "");
  // A face the program does not carry the file names of, even where the files are.
  EXPECT_EQ(TX11Fonts::FaceFile("Liberation Sans", false, {folder}), "");
  EXPECT_EQ(TX11Fonts::FaceFile("Arial", false, {folder}), "");
}

// The build installs fonts-liberation, so a wrong folder or file name would show here rather
// than as a program that quietly reads the whole font configuration again.
TEST(FaceFolders, HoldTheInstalledFaces) {
  for (bool bold : {false, true}) {
    std::string file = TX11Fonts::FaceFile(kFamily, bold, TX11Fonts::FaceFolders());
    EXPECT_TRUE(file.starts_with("/usr/share/fonts/")) << "bold " << bold << ": " << file;
  }
}

}  // namespace
}  // namespace forms
