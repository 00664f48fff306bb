// A label's new caption on a real X server, in the real font, through the whole library and
// the X11 backend: the window shows what a whole repaint shows, and a tick that changes the
// last digit puts that digit's cell alone on the window. On a private Xvfb; skipped without it.
// GoogleTest first: Xlib's macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/posix/posix_system.h"
#include "platform/widgets/description.h"
#include "platform/widgets/drawing.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"
#include "platform/x11/x11_backend.h"
#include "tests/face_description.h"
#include "tests/private_xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace forms {
namespace {

constexpr int kFaceWidth = 196, kFaceHeight = 38;

class TRepaintFace : public TForm {
 public:
  explicit TRepaintFace(TComponent* owner) : TForm(owner) {}
  const char* ClassName() const override { return "TRepaintFace"; }
};

class X11LabelRepaint : public testing::Test {
 protected:
  static void SetUpTestSuite() { display_name_ = server_.Start("320x64x24"); }
  static void TearDownTestSuite() { server_.Stop(); }

  void SetUp() override {
    if (display_name_.empty()) GTEST_SKIP() << "no Xvfb to run against";
    setenv("DISPLAY", display_name_.c_str(), 1);
    // No session bus: the backend looks for a tray host there, and this test has none.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-label-repaint", 1);
    std::string error;
    backend_ = CreateX11Backend(system_, error);
    ASSERT_TRUE(backend_) << error;
    peer_ = XOpenDisplay(display_name_.c_str());
    ASSERT_TRUE(peer_);
    app_ = std::make_unique<TApplication>(*backend_);
    form_ = new TRepaintFace(app_.get());
    form_->ReadDescription(ParseDescription(FaceDescription("TRepaintFace"), "face"), "face");
    days_ = dynamic_cast<TLabel*>(form_->FindComponent("Days"));
    hms_ = dynamic_cast<TLabel*>(form_->FindComponent("HMS"));
    ASSERT_TRUE(days_ && hms_);
    form_->Show();
    // Mapped and exposed: the label's ground is on the screen.
    for (int turn = 0; turn < 200 && Shown()[size_t(10) * kFaceWidth + 150] != 0x404040; ++turn) {
      app_->ProcessMessages();
      backend_->WaitForEvents(10);
    }
    ASSERT_EQ(Shown()[size_t(10) * kFaceWidth + 150], 0x404040u) << "the face never showed";
  }

  void TearDown() override {
    app_.reset();
    backend_.reset();
    if (peer_) XCloseDisplay(peer_);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  // What the screen shows of the face, as 0xRRGGBB, once the server has drawn everything the
  // library sent (the monitors' query waits for the server's answer, after what came before).
  std::vector<uint32_t> Shown() {
    backend_->Monitors();
    XImage* image = XGetImage(peer_, DefaultRootWindow(peer_), 0, 0, kFaceWidth, kFaceHeight,
                              AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    for (int y = 0; y < kFaceHeight; ++y) {
      for (int x = 0; x < kFaceWidth; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return pixels;
  }

  // Scribbles over the whole face on the screen, not in the window's back buffer: what the
  // next paint does not copy to the window keeps the scribble.
  void Scribble(unsigned long colour) {
    // The server takes the two connections' requests in its own order: what the library
    // sent is drawn first, or it could land over the scribble.
    backend_->Monitors();
    GC gc = XCreateGC(peer_, DefaultRootWindow(peer_), 0, nullptr);
    XSetSubwindowMode(peer_, gc, IncludeInferiors);
    XSetForeground(peer_, gc, colour);
    XFillRectangle(peer_, DefaultRootWindow(peer_), gc, 0, 0, kFaceWidth, kFaceHeight);
    XFreeGC(peer_, gc);
    XSync(peer_, False);
  }

  // What the window's back buffer holds, as an exposure of the whole window shows it: the
  // scribble over the window goes once the backend has copied the buffer back.
  std::vector<uint32_t> ShownWhenExposed() {
    Window root = 0, parent = 0, *children = nullptr, face = 0;
    unsigned count = 0;
    XQueryTree(peer_, DefaultRootWindow(peer_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(peer_, children[i], &a) && a.map_state == IsViewable &&
          a.width == kFaceWidth && a.height == kFaceHeight) {
        face = children[i];
      }
    }
    if (children) XFree(children);
    if (!face) return {};
    constexpr uint32_t kScribble = 0x00ff00;
    Scribble(kScribble);
    XClearArea(peer_, face, 0, 0, 0, 0, True);
    XSync(peer_, False);
    std::vector<uint32_t> shown;
    for (int turn = 0; turn < 200; ++turn) {
      backend_->WaitForEvents(10);
      shown = Shown();
      if (std::find(shown.begin(), shown.end(), kScribble) == shown.end()) return shown;
    }
    return {};
  }

  static inline quorvel::testing::TPrivateXvfb server_;
  static inline std::string display_name_;
  TPosixSystem system_;
  std::unique_ptr<TBackend> backend_;
  Display* peer_ = nullptr;
  std::unique_ptr<TApplication> app_;
  TRepaintFace* form_ = nullptr;
  TLabel* days_ = nullptr;
  TLabel* hms_ = nullptr;
};

// The changes a clock's labels go through, and some whose glyphs reach past their cells in
// this face ('f' and 'y' over the next cell on the right, 'j' over the one before it on the
// left), which must then be drawn again within the part, and only there.
TEST_F(X11LabelRepaint, ANewCaptionShowsWhatAWholeRepaintShows) {
  struct Case {
    const char* change;
    TLabel* label;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"the last digit", hms_, "12:34:56", "12:34:57"},
      {"a carry through every digit", hms_, "10:00:00", "09:59:59"},
      {"the minutes, beside a ':'", hms_, "12:39:59", "12:40:00"},
      {"the days to two digits", days_, "9", "10"},
      {"the days past their box, under the time's label", days_, "123456", "1234567"},
      {"a shorter caption", hms_, "12:34:56", "12:34:5"},
      {"a longer caption", hms_, "12:34:5", "12:34:56"},
      {"a character out: the rest moves left", hms_, "12:34:56", "1:34:56"},
      {"the same caption", hms_, "12:34:56", "12:34:56"},
      {"beside an 'f' reaching into its cell", hms_, "f1", "f2"},
      {"beside a 'y' reaching into its cell", hms_, "y1", "y2"},
      {"before a 'j' reaching back into its cell", hms_, "aj", "bj"},
      {"an 'f' reaching past its cell goes", hms_, "ff", "f"},
      {"a 'j' reaching back into the cell before goes", hms_, "aj", "ab"},
      {"a 'j' comes", hms_, "ab", "aj"},
      {"a character not ASCII", hms_, "12 \xc2\xb0", "12 \xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.label->SetCaption(c.from);
    form_->Invalidate();
    app_->ProcessMessages();
    c.label->SetCaption(c.to);
    app_->ProcessMessages();
    std::vector<uint32_t> partial = Shown();
    // Nothing outside the part was drawn over in the back buffer either.
    std::vector<uint32_t> buffer = ShownWhenExposed();
    form_->Invalidate();
    app_->ProcessMessages();
    std::vector<uint32_t> whole = Shown();
    ASSERT_EQ(partial.size(), whole.size());
    ASSERT_EQ(buffer.size(), whole.size()) << "the exposure was not answered";
    int differing = 0, differing_in_buffer = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      differing += partial[i] != whole[i];
      differing_in_buffer += buffer[i] != whole[i];
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(differing_in_buffer, 0);
  }
}

// The tick of most seconds: the last digit's cell, all 12 pixels of it and the label's
// height, is what reaches the window, and the rest of the face is not copied again.
TEST_F(X11LabelRepaint, ALastDigitTickPutsThatDigitAloneOnTheWindow) {
  hms_->SetCaption("12:34:56");
  app_->ProcessMessages();
  constexpr uint32_t kScribble = 0xff00ff;
  Scribble(kScribble);
  hms_->SetCaption("12:34:57");
  app_->ProcessMessages();
  std::vector<uint32_t> shown = Shown();
  ASSERT_EQ(shown.size(), size_t(kFaceWidth) * kFaceHeight);
  TRect painted{kFaceWidth, kFaceHeight, 0, 0};
  for (int y = 0; y < kFaceHeight; ++y) {
    for (int x = 0; x < kFaceWidth; ++x) {
      if (shown[size_t(y) * kFaceWidth + x] == kScribble) continue;
      painted = {std::min(painted.left, x), std::min(painted.top, y),
                 std::max(painted.right, x + 1), std::max(painted.bottom, y + 1)};
    }
  }
  const TFontRequest font = hms_->Font().Request();
  const int digit_left = 96 + MeasureText(font, "12:34:5").width;
  EXPECT_EQ(painted, (TRect{digit_left, 3, 96 + MeasureText(font, "12:34:57").width, 35}));
  EXPECT_EQ(painted.Width(), 12);
}

}  // namespace
}  // namespace forms
