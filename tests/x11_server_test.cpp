// The X11 backend's pieces that need a real server, on a private Xvfb of the test's own:
// the picture uploads, the requests of a label's repaint and the reporting of protocol errors.
// Skipped where Xvfb is missing. GoogleTest first: Xlib's macros (None, Bool) would clash with its
// names.
#include <gtest/gtest.h>

#include "platform/x11/x11_canvas.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_pictures.h"
#include "tests/private_xvfb.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace forms {
namespace {

class X11ServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string name = server_.Start();
    if (!name.empty()) display_ = XOpenDisplay(name.c_str());
    InstallX11ErrorHandlers();  // Xlib's own would end the test at the first error
  }

  static void TearDownTestSuite() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    server_.Stop();
  }

  void SetUp() override {
    if (!display_) GTEST_SKIP() << "no Xvfb to run against";
  }

  static Visual* DefaultVisualOf() { return DefaultVisual(display_, DefaultScreen(display_)); }
  static int DefaultDepthOf() { return DefaultDepth(display_, DefaultScreen(display_)); }

  // The colour of one pixel of a pixmap, as 0xRRGGBB on the 24-bit screen.
  static unsigned long PixelOf(Pixmap pixmap, int x, int y) {
    XImage* image = XGetImage(display_, pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0UL;  // not in the pixmap
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
  }

  static TPixels Filled(int side, uint32_t argb) {
    return TPixels{side, side, std::vector<uint32_t>(size_t(side) * side, argb)};
  }

  static inline quorvel::testing::TPrivateXvfb server_;
  static inline Display* display_ = nullptr;
};

TEST_F(X11ServerTest, PixelsRefilledInPlaceAreUploadedAgain) {
  TX11Pictures pictures(display_, DefaultVisualOf(), DefaultDepthOf());
  TPixels pixels = Filled(4, 0xffff0000);
  EXPECT_EQ(PixelOf(pictures.Get(pixels).pixmap, 1, 1), 0xff0000u);
  pixels.argb.assign(pixels.argb.size(), 0xff00ff00);
  EXPECT_EQ(PixelOf(pictures.Get(pixels).pixmap, 1, 1), 0x00ff00u);
  pixels = Filled(6, 0xff0000ff);  // the same address, another size
  EXPECT_EQ(PixelOf(pictures.Get(pixels).pixmap, 5, 5), 0x0000ffu);
  EXPECT_EQ(pictures.Size(), 1u);
}

// A tick repaints the time's label: its box and its text, and the text's clip only when it
// is not the one the draw holds already. Counted in requests sent to the server.
TEST_F(X11ServerTest, ALabelsRepaintSendsItsFillAndGlyphsAndNoClipAgain) {
  const int screen = DefaultScreen(display_);
  Colormap colormap = DefaultColormap(display_, screen);
  TX11Fonts fonts(display_, screen, DefaultVisualOf(), colormap);
  TX11Pictures pictures(display_, DefaultVisualOf(), DefaultDepthOf());
  TX11PixelFormat format(DefaultVisualOf(), DefaultDepthOf());
  Pixmap back = XCreatePixmap(display_, DefaultRootWindow(display_), 64, 40, DefaultDepthOf());
  XGCValues values{};
  GC gc = XCreateGC(display_, back, 0, &values);
  XftDraw* draw = XftDrawCreate(display_, back, DefaultVisualOf(), colormap);
  std::optional<TRect> text_clip;
  const TRect box = TRect::FromSize(2, 3, 60, 32);
  const TFontRequest font{"Liberation Sans Narrow", 27, false};
  auto paint = [&](const char* text) {
    XSync(display_, False);
    unsigned long before = NextRequest(display_);
    {
      TX11Canvas canvas({display_, gc, back, draw, text_clip, fonts, pictures, format},
                        TRect::FromSize(0, 0, 64, 40));
      canvas.FillRect(box, {64, 64, 64});
      canvas.DrawText(box.left, box.top, font, {255, 255, 0}, text, box);
    }
    XSync(display_, False);
    return NextRequest(display_) - before - 1;  // less the sync's own
  };
  paint("12:34:56");                 // the first paint sets the clip and loads the glyphs
  EXPECT_EQ(paint("12:34:55"), 2u);  // the fill, the glyphs
  EXPECT_EQ(text_clip, box);
  XftDrawDestroy(draw);
  XFreeGC(display_, gc);
  XFreePixmap(display_, back);
}

TEST_F(X11ServerTest, PicturesKeptAreBoundedAndTheLeastRecentGoes) {
  TX11Pictures pictures(display_, DefaultVisualOf(), DefaultDepthOf(), 3);
  std::vector<std::unique_ptr<TPixels>> shown;
  Pixmap first = 0;
  for (uint32_t i = 0; i < 10; ++i) {
    shown.push_back(std::make_unique<TPixels>(Filled(2, 0xff000000 | i)));
    pictures.Get(*shown.back());
    Pixmap front = pictures.Get(*shown.front()).pixmap;  // drawn every time, so it stays
    if (i > 0) {
      EXPECT_EQ(front, first) << "uploaded again at " << i;
    }
    first = front;
  }
  EXPECT_EQ(pictures.Size(), 3u);
  EXPECT_EQ(PixelOf(pictures.Get(*shown.front()).pixmap, 0, 0), 0u);
  EXPECT_EQ(PixelOf(pictures.Get(*shown.back()).pixmap, 0, 0), 9u);
  EXPECT_EQ(pictures.Size(), 3u);
}

TEST_F(X11ServerTest, TheSameKindOfErrorIsToldOnce) {
  GC gc = XCreateGC(display_, DefaultRootWindow(display_), 0, nullptr);
  testing::internal::CaptureStderr();
  Window gone = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 4, 4, 0, 0, 0);
  XDestroyWindow(display_, gone);
  for (int tick = 0; tick < 5; ++tick) {
    XCopyArea(display_, DefaultRootWindow(display_), gone, gc, 0, 0, 1, 1, 0, 0);
    XSync(display_, False);
  }
  XFillRectangle(display_, gone, gc, 0, 0, 1, 1);  // another request: told too
  XSync(display_, False);
  std::string told = testing::internal::GetCapturedStderr();
  XFreeGC(display_, gc);
  int lines = 0;
  for (char c : told) lines += c == '\n';
  EXPECT_EQ(lines, 2) << told;
  EXPECT_NE(told.find("request 62"), std::string::npos) << told;
  EXPECT_NE(told.find("request 70"), std::string::npos) << told;
}

}  // namespace
}  // namespace forms
