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

#include <X11/Xlibint.h>  // XESetBeforeFlush: the bytes as they go out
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

// What the connection wrote while a counter was set: requests, bytes, and the glyphs of
// RENDER's CompositeGlyphs8 requests, read from the bytes (which Xlib hands over in pieces).
struct TWire {
  int requests = 0;
  int bytes = 0;
  int glyphs = 0;
};
std::string* sent = nullptr;
int render_opcode = -1;

void KeepSent(Display*, XExtCodes*, const char* data, long length) {
  if (sent) sent->append(data, size_t(length));
}

TWire Read(const std::string& bytes) {
  TWire wire;
  wire.bytes = int(bytes.size());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const unsigned char* request = data + at;
    const size_t size = size_t(request[2] | request[3] << 8) * 4;  // the server's order is ours
    if (size == 0 || at + size > bytes.size()) break;
    ++wire.requests;
    constexpr size_t kCompositeGlyphs8 = 23, kHeader = 28, kElementHeader = 8;
    if (request[0] == render_opcode && request[1] == kCompositeGlyphs8) {
      for (size_t e = kHeader; e + kElementHeader <= size;) {
        const int count = request[e];
        if (count == 255) {  // a change of glyph set, not glyphs
          e += kElementHeader;
          continue;
        }
        wire.glyphs += count;
        e += kElementHeader + ((count + 3) & ~3);
      }
    }
    at += size;
  }
  return wire;
}

// A tick repaints the time's label, or the part of it that changed: the part's fill, the
// glyphs whose ink reaches the part, and the text's clip only when it is not the one the
// draw holds already.
TEST_F(X11ServerTest, ALabelsRepaintSendsItsFillAndTheGlyphsThatReachItAndNoClipAgain) {
  const int screen = DefaultScreen(display_);
  Colormap colormap = DefaultColormap(display_, screen);
  TX11Fonts fonts(display_, screen, DefaultVisualOf(), colormap);
  TX11Pictures pictures(display_, DefaultVisualOf(), DefaultDepthOf());
  TX11PixelFormat format(DefaultVisualOf(), DefaultDepthOf());
  Pixmap back = XCreatePixmap(display_, DefaultRootWindow(display_), 100, 40, DefaultDepthOf());
  XGCValues values{};
  GC gc = XCreateGC(display_, back, 0, &values);
  XftDraw* draw = XftDrawCreate(display_, back, DefaultVisualOf(), colormap);
  std::optional<TRect> text_clip;
  const TRect box = TRect::FromSize(2, 3, 96, 32);
  const TFontRequest font{"Liberation Sans Narrow", 27, false};
  int event = 0, error = 0;
  ASSERT_TRUE(XQueryExtension(display_, "RENDER", &render_opcode, &event, &error));
  XESetBeforeFlush(display_, XAddExtension(display_)->extension, KeepSent);
  auto paint = [&](const char* text, const TRect& area) {
    XSync(display_, False);
    std::string bytes;
    sent = &bytes;
    {
      TX11Canvas canvas({display_, gc, back, draw, text_clip, fonts, pictures, format}, area);
      canvas.FillRect(box, {64, 64, 64});
      canvas.DrawText(box.left, box.top, font, {255, 255, 0}, text, box);
    }
    XSync(display_, False);
    sent = nullptr;
    TWire wire = Read(bytes);
    --wire.requests;  // less the sync's own
    wire.bytes -= 4;
    return wire;
  };
  // Each character is 12 pixels wide, ':' and ' ' 6 and 'f' 6, its ink 7; a digit's ink
  // keeps to its cell.
  paint("0123456789:f ", box);  // the first paint sets the clip and loads the glyphs
  TWire whole = paint("12:34:55", box);
  EXPECT_EQ(whole.requests, 2);  // the fill, the glyphs
  EXPECT_EQ(whole.glyphs, 8);
  EXPECT_EQ(text_clip, box);
  // A tick: the last digit's cell, its glyph, and the label's clip kept, since the glyph's
  // ink lies inside the part.
  const TRect last_digit = TRect::FromSize(box.left + 72, box.top, 12, 32);
  TWire tick = paint("12:34:54", last_digit);
  EXPECT_EQ(tick.requests, 2);
  EXPECT_EQ(tick.glyphs, 1);
  EXPECT_EQ(tick.bytes, 20 + 40);  // PolyFillRectangle of one box; one glyph
  TWire carry = paint("12:35:00", TRect::FromSize(box.left + 42, box.top, 42, 32));
  EXPECT_EQ(carry.requests, 2);
  EXPECT_EQ(carry.glyphs, 4);  // "5:00"
  EXPECT_EQ(text_clip, box);
  // The 'f' reaches into the cell after it, so it is drawn again there, clipped to the part.
  const TRect after_f = TRect::FromSize(box.left + 6, box.top, 12, 32);
  TWire overhang = paint("f1", after_f);
  EXPECT_EQ(overhang.glyphs, 2);
  EXPECT_EQ(overhang.requests, 3);
  EXPECT_EQ(text_clip, after_f);
  TWire space = paint("1 ", TRect::FromSize(box.left + 12, box.top, 6, 32));
  EXPECT_EQ(space.glyphs, 0);
  EXPECT_EQ(space.requests, 1);  // the fill alone: no ink reaches the part
  // A part that cuts the label's rows is the clip too.
  const TRect top_half = TRect::FromSize(box.left, box.top, 96, 16);
  EXPECT_EQ(paint("12:34:53", top_half).requests, 3);
  EXPECT_EQ(text_clip, top_half);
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
