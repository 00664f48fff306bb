// Watches a tray icon on the screen and tells whether each picture of the pendulum shows with
// its own colours: every pixel that is opaque in the ICO has the ICO's colour (as the screen's
// depth holds it), and every other pixel shows the host's background.
//
//   tray_frames_check ICON_WINDOW SECONDS LEFT.ico STRAIGHT.ico RIGHT.ico
//
// The pictures are expected scaled by nearest neighbour into the centred square that fits the
// slot, at most 256 pixels a side. The background is the colour most of the pixels outside
// the pendulum have. Prints each picture's name with the fewest wrong pixels seen in any
// screenshot, e.g. "left 0 straight 0 right 82", and exits 0 when each was seen right.
#include "platform/graphics/picture_decoder.h"
#include "tests/e2e/helpers/picture_file.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLargestDrawn = 256;

// A colour cut down to the visual's bits per channel, then placed as the visual places it.
unsigned long Channel(unsigned value, unsigned long mask) {
  int shift = 0, bits = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
  unsigned long v = bits < 8 ? value >> (8 - bits) : (unsigned long)value << (bits - 8);
  return v << shift;
}

unsigned long ScreenPixel(const Visual* visual, uint32_t argb) {
  return Channel((argb >> 16) & 0xff, visual->red_mask) |
         Channel((argb >> 8) & 0xff, visual->green_mask) | Channel(argb & 0xff, visual->blue_mask);
}

// What the slot should show of one picture: the screen pixel, or -1 for the background.
std::vector<long> Expected(const forms::TPixels& picture, const Visual* visual, int width,
                           int height) {
  std::vector<long> out(size_t(width) * height, -1);
  int side = std::min({width, height, kLargestDrawn});
  int left = (width - side) / 2, top = (height - side) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      uint32_t p = picture.At(x * picture.width / side, y * picture.height / side);
      if (p >> 24) out[size_t(top + y) * width + left + x] = long(ScreenPixel(visual, p));
    }
  }
  return out;
}

// Wrong pixels of a screenshot against one picture.
int Wrong(const std::vector<long>& expected, const std::vector<unsigned long>& shot) {
  // The background is the most frequent colour where the picture is clear.
  std::map<unsigned long, int> counts;
  for (size_t i = 0; i < shot.size(); ++i) {
    if (expected[i] < 0) ++counts[shot[i]];
  }
  unsigned long background = 0;
  int most = -1;
  for (auto [pixel, n] : counts) {
    if (n > most) most = n, background = pixel;
  }
  int wrong = 0;
  for (size_t i = 0; i < shot.size(); ++i) {
    unsigned long want = expected[i] < 0 ? background : (unsigned long)expected[i];
    if (shot[i] != want) ++wrong;
  }
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s ICON_WINDOW SECONDS LEFT.ico STRAIGHT.ico RIGHT.ico\n",
                 argv[0]);
    return 2;
  }
  Window icon = std::strtoul(argv[1], nullptr, 0);
  double seconds = std::atof(argv[2]);
  const char* names[] = {"left", "straight", "right"};
  forms::TPixels pictures[3];
  for (int i = 0; i < 3; ++i) {
    if (!LoadPicture(argv[3 + i], pictures[i])) return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  XWindowAttributes attributes;
  Window child;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(display, icon, &attributes) ||
      !XTranslateCoordinates(display, icon, root, 0, 0, &x, &y, &child)) {
    std::fprintf(stderr, "no window 0x%lx\n", icon);
    return 2;
  }
  const int width = attributes.width, height = attributes.height;
  std::vector<long> expected[3];
  for (int i = 0; i < 3; ++i) expected[i] = Expected(pictures[i], visual, width, height);

  int best[3] = {INT_MAX, INT_MAX, INT_MAX};
  std::vector<unsigned long> shot(size_t(width) * height);
  for (int waited = 0; waited < seconds * 1000; waited += 40) {
    // The root's picture holds what the icon shows over the host's panel.
    XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) break;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        shot[size_t(row) * width + col] = XGetPixel(image, col, row);
      }
    }
    XDestroyImage(image);
    for (int i = 0; i < 3; ++i) best[i] = std::min(best[i], Wrong(expected[i], shot));
    if (best[0] == 0 && best[1] == 0 && best[2] == 0) break;
    usleep(40 * 1000);
  }
  bool all = true;
  for (int i = 0; i < 3; ++i) {
    std::printf("%s%s %d", i ? " " : "", names[i], best[i]);
    all = all && best[i] == 0;
  }
  std::printf("\n");
  return all ? 0 : 1;
}
