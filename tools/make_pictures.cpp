// Draws the program's pictures and writes them as the files resources/ holds, and the
// program's desktop icons as the files data/icons/ holds:
//   make_pictures RESOURCES_DIR ICONS_DIR
// The output depends on nothing but this code (no clock, no randomness, no trigonometry from
// the C library), so the committed copies can be checked against a fresh run byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The clock face's six colours, 0xRRGGBB.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kMidGrey = 0x808080;
constexpr uint32_t kDarkCrimson = 0x800040;
constexpr uint32_t kCrimson = 0xC02040;
// The pendulums' colours besides black and white.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkRed = 0x800000;
// Marks a pixel an icon's mask removes; no real colour has a top byte.
constexpr uint32_t kClear = 0xFF000000;

constexpr int kFacePixelsPerMetre = 3780;  // 96 pixels per inch

struct TCanvas {
  int width;
  int height;
  std::vector<uint32_t> px;

  TCanvas(int w, int h, uint32_t fill) : width(w), height(h), px(size_t(w) * h, fill) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t Get(int x, int y) const { return px[size_t(y) * width + x]; }
  void Set(int x, int y, uint32_t c) {
    if (Inside(x, y)) px[size_t(y) * width + x] = c;
  }
  // Corners inclusive.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
  }
  void Frame(int x0, int y0, int x1, int y1, uint32_t c) {
    Fill(x0, y0, x1, y0, c);
    Fill(x0, y1, x1, y1, c);
    Fill(x0, y0, x0, y1, c);
    Fill(x1, y0, x1, y1, c);
  }
};

TCanvas Mirrored(const TCanvas& c) {
  TCanvas m(c.width, c.height, 0);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) m.Set(c.width - 1 - x, y, c.Get(x, y));
  }
  return m;
}

// ---- File encoding --------------------------------------------------------------------------

class TBytes {
 public:
  void U8(uint32_t v) { data_.push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  // Big-endian, as PNG has it.
  void U32Be(uint32_t v) {
    U8(v >> 24);
    U8(v >> 16);
    U8(v >> 8);
    U8(v);
  }
  void Append(const TBytes& other) {
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
  }
  size_t Size() const { return data_.size(); }
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

size_t Stride(int width, int bpp) {
  return (size_t(width) * bpp + 31) / 32 * 4;
}

// BITMAPINFOHEADER: uncompressed, bottom-up.
void InfoHeader(TBytes& out, int width, int height_field, int bpp, uint32_t image_size, int ppm,
                uint32_t colours) {
  out.U32(40);
  out.U32(uint32_t(width));
  out.U32(uint32_t(height_field));
  out.U16(1);
  out.U16(uint32_t(bpp));
  out.U32(0);
  out.U32(image_size);
  out.U32(uint32_t(ppm));
  out.U32(uint32_t(ppm));
  out.U32(colours);
  out.U32(0);
}

TBytes Bmp24Rows(const TCanvas& c) {
  TBytes rows;
  const size_t pad = Stride(c.width, 24) - size_t(c.width) * 3;
  for (int y = c.height - 1; y >= 0; --y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t p = c.Get(x, y);
      rows.U8(p);
      rows.U8(p >> 8);
      rows.U8(p >> 16);
    }
    for (size_t i = 0; i < pad; ++i) rows.U8(0);
  }
  return rows;
}

TBytes EncodeBmp24(const TCanvas& c, int ppm) {
  const TBytes rows = Bmp24Rows(c);
  constexpr uint32_t kHeaders = 14 + 40;
  TBytes out;
  out.U8('B');
  out.U8('M');
  out.U32(uint32_t(kHeaders + rows.Size()));
  out.U32(0);
  out.U32(kHeaders);
  InfoHeader(out, c.width, c.height, 24, uint32_t(rows.Size()), ppm, 0);
  out.Append(rows);
  return out;
}

// The standard 16-colour palette, in its customary order.
constexpr uint32_t kPalette16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

uint32_t PaletteIndex(uint32_t rgb) {
  for (uint32_t i = 0; i < 16; ++i) {
    if (kPalette16[i] == rgb) return i;
  }
  throw std::runtime_error("colour outside the 16-colour palette");
}

// The colour rows (4 bits per pixel) then the AND mask rows (1 bit), both bottom-up. Masked
// pixels are black in the colour rows, so that they leave the screen untouched.
TBytes Icon16Rows(const TCanvas& c) {
  TBytes rows;
  for (int y = c.height - 1; y >= 0; --y) {
    for (int x = 0; x < c.width; x += 2) {
      auto index = [&](int xi) { return c.Get(xi, y) == kClear ? 0 : PaletteIndex(c.Get(xi, y)); };
      rows.U8(index(x) << 4 | index(x + 1));
    }
  }
  for (int y = c.height - 1; y >= 0; --y) {
    for (int x = 0; x < c.width; x += 8) {
      uint32_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= uint32_t(c.Get(x + b, y) == kClear) << (7 - b);
      rows.U8(bits);
    }
  }
  return rows;
}

// A one-image icon of 16 colours; `c` must be 32 pixels square.
TBytes EncodeIcon16(const TCanvas& c) {
  const TBytes rows = Icon16Rows(c);
  TBytes image;
  InfoHeader(image, c.width, 2 * c.height, 4, uint32_t(rows.Size()), 0, 16);
  for (uint32_t rgb : kPalette16) {
    image.U8(rgb);
    image.U8(rgb >> 8);
    image.U8(rgb >> 16);
    image.U8(0);
  }
  image.Append(rows);
  TBytes out;
  out.U16(0);  // reserved
  out.U16(1);  // icon
  out.U16(1);  // one image
  out.U8(uint32_t(c.width));
  out.U8(uint32_t(c.height));
  out.U8(16);  // colours
  out.U8(0);
  out.U16(1);  // planes
  out.U16(4);  // bits per pixel
  out.U32(uint32_t(image.Size()));
  out.U32(6 + 16);
  out.Append(image);
  return out;
}

// ---- Clock face -----------------------------------------------------------------------------

// Emblem geometry: a ring about (14, 18), inside x 3..25, y 7..29.
constexpr double kEmblemX = 14.0;
constexpr double kEmblemY = 18.0;
constexpr double kRingOuter = 11.5;
constexpr double kRingInner = 3.5;  // the hole, 7 pixels across

// Unit directions of the strokes that cut the ring, at 22.5 + 45k degrees (y up), written out
// so that no libm rounding can change a pixel.
constexpr double kCos22 = 0.9238795325112867;
constexpr double kSin22 = 0.3826834323650898;
constexpr double kStrokes[8][2] = {{kCos22, kSin22},  {kSin22, kCos22},   {-kSin22, kCos22},
                                   {-kCos22, kSin22}, {-kCos22, -kSin22}, {-kSin22, -kCos22},
                                   {kSin22, -kCos22}, {kCos22, -kSin22}};

// Which of the ring's eight segments (0 = right, counting anticlockwise) holds (dx, dy).
int Segment(double dx, double dy) {
  for (int k = 0; k < 8; ++k) {
    const double* a = kStrokes[(k + 7) % 8];
    const double* b = kStrokes[k];
    if (a[0] * dy - a[1] * dx >= 0 && dx * b[1] - dy * b[0] > 0) return k;
  }
  return 0;
}

// Distance from (dx, dy) to the nearest stroke.
double StrokeDistance(double dx, double dy) {
  double nearest = 1e9;
  for (const auto& s : kStrokes) {
    const double along = dx * s[0] + dy * s[1];
    const double across = std::fabs(dx * s[1] - dy * s[0]);
    if (along > 0 && across < nearest) nearest = across;
  }
  return nearest;
}

// The light falls on the right, upper-right, left and lower-left segments.
bool LitSegment(int k) {
  return k == 0 || k == 1 || k == 4 || k == 5;
}

uint32_t EmblemPixel(double dx, double dy, uint32_t ground) {
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r > kRingOuter || r <= kRingInner) return ground;
  if (r > kRingOuter - 1.0 || r <= kRingInner + 1.0) return kBlack;
  const double stroke = StrokeDistance(dx, dy);
  if (stroke < 0.5) return kBlack;
  const bool band = r > kRingInner + 2.2 && r <= kRingOuter - 2.2 && stroke > 1.2;
  return band && LitSegment(Segment(dx, dy)) ? kCrimson : kDarkCrimson;
}

void DrawEmblem(TCanvas& c) {
  for (int y = 7; y <= 30; ++y) {
    for (int x = 3; x <= 25; ++x) {
      c.Set(x, y, EmblemPixel(x - kEmblemX, kEmblemY - y, c.Get(x, y)));
    }
  }
}

TCanvas DrawClockFace() {
  TCanvas c(196, 38, kLightGrey);
  // Raised frame: light from the top-left, black taking the shared corners.
  c.Fill(0, 0, 195, 0, kWhite);
  c.Fill(0, 0, 0, 37, kWhite);
  c.Fill(0, 37, 195, 37, kBlack);
  c.Fill(195, 0, 195, 37, kBlack);
  // The panel behind the labels.
  c.Frame(28, 2, 193, 36, kMidGrey);
  c.Fill(29, 3, 192, 35, kWhite);
  DrawEmblem(c);
  return c;
}

// ---- Pendulums ------------------------------------------------------------------------------

// The weight: an ellipse filling the box, outlined in black, red with a dark red lobe on the
// right.
void DrawWeight(TCanvas& c, int x0, int y0, int x1, int y1) {
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  const double a = (x1 - x0 + 1) / 2.0, b = (y1 - y0 + 1) / 2.0;
  auto inside = [&](int x, int y) {
    const double u = (x - cx) / a, v = (y - cy) / b;
    return u * u + v * v <= 1.0;
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      const double u = (x - cx + 2.5) / a, v = (y - cy) / b;
      c.Set(x, y, edge ? kBlack : u * u + v * v > 0.75 ? kDarkRed : kRed);
    }
  }
}

// The rod's top row, where it hangs: three pixels from `left`.
void DrawPivot(TCanvas& c, int left) {
  c.Set(left, 0, kBlack);
  c.Set(left + 1, 0, kRed);
  c.Set(left + 2, 0, kBlack);
}

// The rod below the pivot: its centre runs from (top_x, 0) to (bottom_x, last_y), drawn row by
// row with the colours of `pattern` from left to right.
void DrawRod(TCanvas& c, double top_x, double bottom_x, int last_y,
             const std::vector<uint32_t>& pattern) {
  for (int y = 1; y <= last_y; ++y) {
    const double centre = top_x + (bottom_x - top_x) * y / last_y;
    const int left = int(std::floor(centre - pattern.size() / 2.0 + 0.5));
    for (size_t i = 0; i < pattern.size(); ++i) c.Set(left + int(i), y, pattern[i]);
  }
}

TCanvas DrawPendulumStraight() {
  TCanvas c(32, 32, kClear);
  DrawPivot(c, 15);
  DrawRod(c, 16, 16, 22, {kBlack, kRed, kBlack});
  DrawWeight(c, 10, 23, 22, 30);
  return c;
}

TCanvas DrawPendulumLeft() {
  TCanvas c(32, 32, kClear);
  DrawPivot(c, 14);
  DrawRod(c, 15.5, 6.5, 22, {kBlack, kWhite, kRed, kBlack});
  DrawWeight(c, 0, 23, 12, 29);
  return c;
}

// ---- About logo -----------------------------------------------------------------------------

// The logo's ring, seen as a tube lit from the upper left and front. Returns the brightness
// of the red at (dx, dy) from the centre, or a negative value off the ring.
double LogoShade(double dx, double dy) {
  constexpr double kOuter = 11.5, kInner = 5.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r > kOuter || r <= kInner) return -1;
  const double mid = (kOuter + kInner) / 2, half = (kOuter - kInner) / 2;
  const double t = (r - mid) / half;  // -1 at the hole, +1 at the rim
  const double nx = t * dx / r, ny = t * dy / r, nz = std::sqrt(1 - t * t);
  // Light direction (-1, -1, 2), normalised.
  const double lit = (-nx - ny + 2 * nz) / std::sqrt(6.0);
  return lit < 0 ? 0 : lit;
}

TCanvas DrawAboutLogo() {
  TCanvas c(25, 26, kLightGrey);
  constexpr int kSub = 4;  // samples per pixel side, for smooth edges on the true-colour ground
  constexpr int kSamples = kSub * kSub;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      double red = 0, green = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double shade = LogoShade(x + (sx + 0.5) / kSub - 12.5, y + (sy + 0.5) / kSub - 13);
          red += shade < 0 ? 0xC0 : 0x50 + 0x60 * shade;
          green += shade < 0 ? 0xC0 : 0;
        }
      }
      const uint32_t r = uint32_t(std::lround(red / kSamples));
      const uint32_t g = uint32_t(std::lround(green / kSamples));
      c.Set(x, y, r << 16 | g << 8 | g);
    }
  }
  return c;
}

// ---- Desktop icons --------------------------------------------------------------------------

// The sizes of the program's icon in the desktop's icon theme; 32 is the pendulum unscaled.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Colours with partial transparency, 0xAARRGGBB.
struct TRgbaImage {
  int size;
  std::vector<uint32_t> px;
};

// The length shared by the intervals [a0, a1) and [b0, b1).
int Overlap(int a0, int a1, int b0, int b1) {
  return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

// Scales a square icon to `size` by averaging the areas each output pixel covers, colours
// weighted by their opacity. All in integers: whole-number enlargements stay sharp, and no
// rounding of the C library can change a pixel.
TRgbaImage ScaledIcon(const TCanvas& c, int size) {
  const int n = c.width;
  TRgbaImage out{size, std::vector<uint32_t>(size_t(size) * size)};
  // Measured in 1/size of a source pixel, output pixel x spans [x*n, (x+1)*n) and source
  // pixel s spans [s*size, (s+1)*size).
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint64_t alpha = 0, red = 0, green = 0, blue = 0;
      for (int sy = y * n / size; sy < n && sy * size < (y + 1) * n; ++sy) {
        const int wy = Overlap(y * n, (y + 1) * n, sy * size, (sy + 1) * size);
        for (int sx = x * n / size; sx < n && sx * size < (x + 1) * n; ++sx) {
          const uint32_t p = c.Get(sx, sy);
          if (p == kClear) continue;
          const uint64_t w = uint64_t(wy) * Overlap(x * n, (x + 1) * n, sx * size, (sx + 1) * size);
          alpha += w;
          red += w * (p >> 16 & 0xFF);
          green += w * (p >> 8 & 0xFF);
          blue += w * (p & 0xFF);
        }
      }
      if (alpha == 0) continue;  // fully transparent: 0
      const uint64_t area = uint64_t(n) * n;
      auto mean = [&](uint64_t sum) { return uint32_t((sum + alpha / 2) / alpha); };
      const uint32_t a = uint32_t((alpha * 255 + area / 2) / area);
      out.px[size_t(y) * size + x] = a << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue);
    }
  }
  return out;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PngChunk(TBytes& out, const char* type, const TBytes& data) {
  out.U32Be(uint32_t(data.Size()));
  const size_t start = out.Size();
  for (int i = 0; i < 4; ++i) out.U8(uint8_t(type[i]));
  out.Append(data);
  out.U32Be(Crc32(out.Data(), start));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed, and the icons
// are small.
TBytes ZlibStored(const TBytes& raw) {
  const std::vector<uint8_t>& d = raw.Data();
  TBytes z;
  z.U8(0x78);  // deflate, 32 KiB window
  z.U8(0x01);  // no dictionary; the check bits make 0x7801 a multiple of 31
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(0xFFFF, d.size() - at);
    z.U8(at + n == d.size() ? 1 : 0);  // the last block's flag; block type 0, stored
    z.U16(uint32_t(n));
    z.U16(uint32_t(~n & 0xFFFF));
    for (size_t i = 0; i < n; ++i) z.U8(d[at + i]);
    at += n;
  } while (at < d.size());
  uint32_t a = 1, b = 0;  // Adler-32
  for (uint8_t byte : d) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  z.U32Be(b << 16 | a);
  return z;
}

// An 8-bit palette PNG with a transparency entry per colour: a quarter of the size of RGBA.
TBytes EncodePng(const TRgbaImage& image) {
  std::vector<uint32_t> palette;
  TBytes rows;
  for (int y = 0; y < image.size; ++y) {
    rows.U8(0);  // filter: none
    for (int x = 0; x < image.size; ++x) {
      const uint32_t p = image.px[size_t(y) * image.size + x];
      auto found = std::find(palette.begin(), palette.end(), p);
      if (found == palette.end()) {
        if (palette.size() == 256) throw std::runtime_error("icon of more than 256 colours");
        found = palette.insert(palette.end(), p);
      }
      rows.U8(uint32_t(found - palette.begin()));
    }
  }
  TBytes header, colours, opacity;
  header.U32Be(uint32_t(image.size));
  header.U32Be(uint32_t(image.size));
  header.U8(8);  // bits per index
  header.U8(3);  // palette
  header.U8(0);  // deflate
  header.U8(0);  // adaptive filtering
  header.U8(0);  // not interlaced
  for (uint32_t p : palette) {
    colours.U8(p >> 16);
    colours.U8(p >> 8);
    colours.U8(p);
    opacity.U8(p >> 24);
  }
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes out;
  for (uint8_t b : kSignature) out.U8(b);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "PLTE", colours);
  PngChunk(out, "tRNS", opacity);
  PngChunk(out, "IDAT", ZlibStored(rows));
  PngChunk(out, "IEND", TBytes());
  return out;
}

// ---- Output ---------------------------------------------------------------------------------

void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.Data().data()), std::streamsize(bytes.Size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR ICONS_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const std::string icons = std::string(argv[2]) + "/";
  try {
    const TCanvas left = DrawPendulumLeft();
    WriteFile(dir + "clock_face.bmp", EncodeBmp24(DrawClockFace(), kFacePixelsPerMetre));
    WriteFile(dir + "pendulum_left.ico", EncodeIcon16(left));
    WriteFile(dir + "pendulum_straight.ico", EncodeIcon16(DrawPendulumStraight()));
    WriteFile(dir + "pendulum_right.ico", EncodeIcon16(Mirrored(left)));
    WriteFile(dir + "about_logo.bmp", EncodeBmp24(DrawAboutLogo(), kFacePixelsPerMetre));
    for (int size : kIconSizes) {
      WriteFile(icons + "quorvel-" + std::to_string(size) + ".png",
                EncodePng(ScaledIcon(left, size)));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
