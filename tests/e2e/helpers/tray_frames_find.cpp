// Finds the pendulum's pictures where a host draws them itself (a StatusNotifierItem's
// pixmaps, scaled smoothly to the host's icon size) in an area of the screen, and tells
// whether each picture was seen there.
//
//   tray_frames_find WxH+X+Y SIDE SECONDS LEFT.ico STRAIGHT.ico RIGHT.ico
//
// Each picture is scaled to SIDE by averaging, laid over the colour of the place's corners,
// and looked for at every place in the area. Prints each picture's smallest mean difference
// per channel (0 to 255) and where it was, e.g. "left 3 straight 2 right 3 at 1005,5", and
// exits 0 when each was seen within the tolerance and clearly nearer than the other two.
#include "platform/graphics/picture_decoder.h"
#include "tests/e2e/helpers/picture_file.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Mean difference per channel below which a place shows a picture; the scalers of the hosts
// differ from plain averaging by a few steps at the edges.
constexpr double kTolerance = 12;

struct TRgbF {
  double r, g, b, a;
};

// The picture scaled to side x side, each pixel the coverage-weighted mean of the source's
// (colours weighted by their opacity).
std::vector<TRgbF> Scaled(const forms::TPixels& picture, int side) {
  std::vector<TRgbF> out(size_t(side) * side);
  const double sx = double(picture.width) / side, sy = double(picture.height) / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      TRgbF sum{0, 0, 0, 0};
      double area = 0;
      for (int v = int(y * sy); v < std::min(picture.height, int((y + 1) * sy + 0.999)); ++v) {
        double h = std::min(double(v + 1), (y + 1) * sy) - std::max(double(v), y * sy);
        for (int u = int(x * sx); u < std::min(picture.width, int((x + 1) * sx + 0.999)); ++u) {
          double w = std::min(double(u + 1), (x + 1) * sx) - std::max(double(u), x * sx);
          if (w <= 0 || h <= 0) continue;
          uint32_t p = picture.At(u, v);
          double a = (p >> 24) / 255.0;
          sum.r += w * h * a * ((p >> 16) & 0xff);
          sum.g += w * h * a * ((p >> 8) & 0xff);
          sum.b += w * h * a * (p & 0xff);
          sum.a += w * h * a;
          area += w * h;
        }
      }
      out[size_t(y) * side + x] = {sum.r / area, sum.g / area, sum.b / area, sum.a / area};
    }
  }
  return out;
}

struct TShot {
  int width = 0, height = 0;
  std::vector<unsigned> rgb;
};

bool Grab(Display* display, int x, int y, int width, int height, TShot& shot) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  shot.width = width, shot.height = height;
  shot.rgb.resize(size_t(width) * height);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // A 24-bit TrueColor screen, as the tests' servers are.
      shot.rgb[size_t(row) * width + col] = unsigned(XGetPixel(image, col, row)) & 0xffffff;
    }
  }
  XDestroyImage(image);
  return true;
}

// What the host draws behind the icon at a place: the colour most of the square's corners
// have, where a pendulum is clear (a host may set its icons on a button of their own).
unsigned Background(const TShot& shot, int left, int top, int side) {
  auto at = [&](int x, int y) { return shot.rgb[size_t(top + y) * shot.width + left + x]; };
  unsigned corners[4] = {at(0, 0), at(side - 1, 0), at(0, side - 1), at(side - 1, side - 1)};
  for (int i = 0; i < 4; ++i) {
    if (std::count(corners, corners + 4, corners[i]) >= 2) return corners[i];
  }
  return corners[0];
}

// The picture's mean difference per channel at the place left, top of the shot.
double Difference(const std::vector<TRgbF>& picture, int side, const TShot& shot, int left,
                  int top) {
  const unsigned background = Background(shot, left, top, side);
  const double br = (background >> 16) & 0xff, bg = (background >> 8) & 0xff,
               bb = background & 0xff;
  double sum = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const TRgbF& p = picture[size_t(y) * side + x];
      unsigned s = shot.rgb[size_t(top + y) * shot.width + left + x];
      sum += std::abs(p.r + (1 - p.a) * br - double((s >> 16) & 0xff)) +
             std::abs(p.g + (1 - p.a) * bg - double((s >> 8) & 0xff)) +
             std::abs(p.b + (1 - p.a) * bb - double(s & 0xff));
    }
  }
  return sum / (3.0 * side * side);
}

}  // namespace

int main(int argc, char** argv) {
  int aw = 0, ah = 0, ax = 0, ay = 0;
  if (argc != 7 || std::sscanf(argv[1], "%dx%d+%d+%d", &aw, &ah, &ax, &ay) != 4) {
    std::fprintf(stderr, "usage: %s WxH+X+Y SIDE SECONDS LEFT.ico STRAIGHT.ico RIGHT.ico\n",
                 argv[0]);
    return 2;
  }
  const int side = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  if (side <= 0 || side > aw || side > ah) {
    std::fprintf(stderr, "a %d-pixel icon does not fit in %s\n", side, argv[1]);
    return 2;
  }
  const char* names[] = {"left", "straight", "right"};
  std::vector<TRgbF> pictures[3];
  for (int i = 0; i < 3; ++i) {
    forms::TPixels picture;
    if (!LoadPicture(argv[4 + i], picture)) return 2;
    pictures[i] = Scaled(picture, side);
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;

  // A picture counts as seen at a moment when it is within the tolerance at its best place
  // and the other two are clearly farther from what the screen shows there.
  double best[3] = {1e9, 1e9, 1e9};
  bool seen[3] = {false, false, false};
  // Where the screen came nearest to any of the pictures: the icon.
  double closest = 1e9;
  int where_x = -1, where_y = -1;
  TShot shot;
  for (int waited = 0; waited < seconds * 1000; waited += 50) {
    if (!Grab(display, ax, ay, aw, ah, shot)) break;
    for (int i = 0; i < 3; ++i) {
      double least = 1e9;
      int lx = 0, ly = 0;
      for (int top = 0; top + side <= ah; ++top) {
        for (int left = 0; left + side <= aw; ++left) {
          double d = Difference(pictures[i], side, shot, left, top);
          if (d < least) least = d, lx = left, ly = top;
        }
      }
      bool nearest = true;
      for (int j = 0; j < 3; ++j) {
        if (j != i && Difference(pictures[j], side, shot, lx, ly) < 2 * least) {
          nearest = false;
        }
      }
      if (least < best[i]) best[i] = least;
      if (least < closest) closest = least, where_x = ax + lx, where_y = ay + ly;
      if (least <= kTolerance && nearest) seen[i] = true;
    }
    if (seen[0] && seen[1] && seen[2]) break;
    usleep(50 * 1000);
  }
  for (int i = 0; i < 3; ++i) {
    std::printf("%s%s %.0f%s", i ? " " : "", names[i], best[i], seen[i] ? "" : " (not seen)");
  }
  std::printf(" at %d,%d\n", where_x, where_y);
  return seen[0] && seen[1] && seen[2] ? 0 : 1;
}
