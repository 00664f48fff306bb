// The embedded pictures (clock face, pendulum icons, About logo) and the decoder that reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/picture_decoder.h"
#include "platform/graphics/resources.h"

namespace forms {
namespace {

using TBytes = std::vector<unsigned char>;

// Colours are 0xRRGGBB with the top byte clear, so they match what Rgb() returns but not the raw
// value of At(), which carries alpha in that byte.
constexpr uint32_t kWhite = 0xFFFFFF, kLightGrey = 0xC0C0C0, kBlack = 0x000000, kMidGrey = 0x808080,
                   kDarkCrimson = 0x800040, kCrimson = 0xC02040, kRed = 0xFF0000,
                   kDarkRed = 0x800000;

// Strips the alpha byte. A masked icon pixel is stored as 0 and so reads as kBlack here, which is
// why the icon tests ask OpaqueAt() before they look at a colour.
uint32_t Rgb(const TPixels& p, int x, int y) {
  return p.At(x, y) & 0xFFFFFF;
}

// Failures are recorded with EXPECT because ASSERT cannot return from a function that has a
// result. The test therefore goes on with whatever the decoder left in the picture.
TPixels Load(const char* name) {
  const std::span<const unsigned char> bytes = FindResource(name);
  TPixels pixels;
  std::string error;
  EXPECT_FALSE(bytes.empty()) << name << " is not embedded";
  EXPECT_TRUE(DecodePicture(bytes, pixels, error)) << name << ": " << error;
  return pixels;
}

// The undecoded file, for header fields that TPixels does not show. It is a copy, so the decoder
// tests can cut and patch it without touching the embedded data.
TBytes Bytes(const char* name) {
  const std::span<const unsigned char> bytes = FindResource(name);
  return TBytes(bytes.begin(), bytes.end());
}

// Reads the low byte first: 18 00 (hex) gives 24. An offset past the end makes at() throw, which
// fails the test instead of reading foreign memory.
unsigned Le16(const TBytes& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

// ---- Clock face ----------------------------------------------------------------------------

class ClockFace : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the picture is decoded afresh every time and a
  // decoding failure counts against the test that runs.
  TPixels face = Load("clock_face.bmp");
  // Both boxes include their edges: the emblem's is 23 by 24 pixels, the panel's 166 by 35.
  // Columns 26 and 27 between them are plain field.
  static bool InEmblemBox(int x, int y) { return x >= 3 && x <= 25 && y >= 7 && y <= 30; }
  static bool InPanel(int x, int y) { return x >= 28 && x <= 193 && y >= 2 && y <= 36; }
};

TEST_F(ClockFace, Is196By38At24BitsAnd3780PixelsPerMetre) {
  ASSERT_EQ(face.width, 196);
  ASSERT_EQ(face.height, 38);
  const TBytes file = Bytes("clock_face.bmp");
  // The info header follows the 14-byte file header, and its depth field lies 14 bytes into it,
  // hence offset 28. Compression takes the next four bytes, whose OR is 0 only if each of them is
  // 0.
  EXPECT_EQ(Le16(file, 28), 24u) << "bits per pixel";
  EXPECT_EQ(file.at(30) | file.at(31) | file.at(32) | file.at(33), 0) << "compression";
  EXPECT_EQ(BmpPixelsPerMetre(file), (TSize{3780, 3780}));
}

// ASSERT stops at the first bad pixel, so one wrong colour does not give thousands of failures.
// kRed and kDarkRed belong to the icons and are refused here.
TEST_F(ClockFace, UsesOnlyTheSixColoursAndIsOpaque) {
  const std::set<uint32_t> allowed = {kWhite, kLightGrey, kBlack, kMidGrey, kDarkCrimson, kCrimson};
  for (int y = 0; y < face.height; ++y) {
    for (int x = 0; x < face.width; ++x) {
      ASSERT_TRUE(face.OpaqueAt(x, y));
      ASSERT_TRUE(allowed.count(Rgb(face, x, y)))
          << std::hex << Rgb(face, x, y) << " at " << x << "," << y;
    }
  }
}

// The dark edges own the corners they share with the light ones: (195, 0) and (0, 37) are black.
// That is why the white runs end at x 194 and y 36.
TEST_F(ClockFace, HasARaisedFrame) {
  for (int x = 0; x <= 194; ++x) EXPECT_EQ(Rgb(face, x, 0), kWhite) << "top, x " << x;
  for (int y = 0; y <= 36; ++y) EXPECT_EQ(Rgb(face, 0, y), kWhite) << "left, y " << y;
  for (int x = 0; x <= 195; ++x) EXPECT_EQ(Rgb(face, x, 37), kBlack) << "bottom, x " << x;
  for (int y = 0; y <= 37; ++y) EXPECT_EQ(Rgb(face, 195, y), kBlack) << "right, y " << y;
}

TEST_F(ClockFace, FieldIsLightGreyAroundEmblemAndPanel) {
  for (int y = 1; y <= 36; ++y) {
    for (int x = 1; x <= 194; ++x) {
      if (InEmblemBox(x, y) || InPanel(x, y)) continue;
      ASSERT_EQ(Rgb(face, x, y), kLightGrey) << x << "," << y;
    }
  }
}

TEST_F(ClockFace, PanelIsMidGreyOutlineFilledWhite) {
  for (int y = 2; y <= 36; ++y) {
    for (int x = 28; x <= 193; ++x) {
      const bool outline = x == 28 || x == 193 || y == 2 || y == 36;
      ASSERT_EQ(Rgb(face, x, y), outline ? kMidGrey : kWhite) << x << "," << y;
    }
  }
}

TEST_F(ClockFace, EmblemRingSurroundsAHoleShowingTheField) {
  // The hole: field colour about (14, 18), closed by the ring's black outline on every side.
  EXPECT_EQ(Rgb(face, 14, 18), kLightGrey);
  // Both ends start at the centre and move out while the next pixel is still field, so they finish
  // on the last field pixels. Ends at 11 and 17, for example, give 17 - 11 + 1 = 7, and the
  // tolerance allows 6 to 8.
  int left = 14, right = 14;
  while (Rgb(face, left - 1, 18) == kLightGrey) --left;
  while (Rgb(face, right + 1, 18) == kLightGrey) ++right;
  EXPECT_NEAR(right - left + 1, 7, 1) << "hole width";
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    // The walk ends on the first pixel that is not field, which is the edge itself. It needs no
    // bounds check, since the frame or the panel's outline would stop it at the latest.
    int x = 14, y = 18;
    while (Rgb(face, x, y) == kLightGrey) x += dx, y += dy;
    EXPECT_EQ(Rgb(face, x, y), kBlack) << "hole edge towards " << dx << "," << dy;
  }
  // Nothing but field outside the emblem's box, and some ring inside it.
  int ring = 0;
  for (int y = 1; y <= 36; ++y) {
    // Stops short of x 28, where the panel's outline begins and would be taken for part of the
    // emblem.
    for (int x = 1; x < 28; ++x) {
      if (Rgb(face, x, y) == kLightGrey) continue;
      ASSERT_TRUE(InEmblemBox(x, y)) << x << "," << y;
      ++ring;
    }
  }
  // Without a minimum, a face with no emblem at all would pass the loop above.
  EXPECT_GT(ring, 200);
}

TEST_F(ClockFace, EmblemIsDarkCrimsonLitUpperRightLowerLeftAndAtTheSides) {
  // Counts the pixels of one colour in a rectangle whose two corners are both included.
  auto count = [&](uint32_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += Rgb(face, x, y) == colour;
    }
    return n;
  };
  EXPECT_GT(count(kDarkCrimson, 3, 7, 25, 30), 100);
  EXPECT_GT(count(kBlack, 3, 7, 25, 30), 50);
  EXPECT_GT(count(kCrimson, 16, 7, 25, 15), 0) << "upper right";
  EXPECT_GT(count(kCrimson, 3, 21, 12, 30), 0) << "lower left";
  EXPECT_GT(count(kCrimson, 3, 16, 8, 20), 0) << "left side";
  EXPECT_GT(count(kCrimson, 20, 16, 25, 20), 0) << "right side";
}

// ---- Pendulum icons ------------------------------------------------------------------------

struct TFrameCase {
  const char* file;
  int pivot_left;  // the rod's three pixels on row 0
  // The box of the opaque pixels from row 23 down, with all four edges included.
  int weight_left, weight_top, weight_right, weight_bottom;
  // True if the dark red pixels lie, on average, further right than the bright red ones.
  bool lobe_right;
  // True if there is white above row 23; white inside the weight does not count.
  bool white_stripe;
  // Makes gtest name the file in its messages instead of dumping the bytes of the struct.
  friend void PrintTo(const TFrameCase& c, std::ostream* os) { *os << c.file; }
};

// gtest accepts only letters, digits and underscores in a parameter's name, so the extension goes:
// pendulum_left.ico becomes pendulum_left.
std::string FrameName(const testing::TestParamInfo<TFrameCase>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

class PendulumFrame : public testing::TestWithParam<TFrameCase> {};

TEST_P(PendulumFrame, Is32By32In16ColoursOverATransparentGround) {
  const TFrameCase& c = GetParam();
  const TPixels icon = Load(c.file);
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  const TBytes file = Bytes(c.file);
  // The directory has a 6-byte header, and the depth field is 6 bytes into the entry that follows.
  EXPECT_EQ(Le16(file, 6 + 6), 4u) << "bits per pixel in the directory";
  // The standard 16-colour palette follows the 40-byte info header.
  const uint32_t standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (size_t i = 0; i < 16; ++i) {
    // The image starts at 22, after the 6-byte header and one 16-byte entry. Palette entries are
    // four bytes in the order blue, green, red, unused, so entry 1 at offset 66 holds 00 00 80 for
    // 0x800000.
    const size_t at = 22 + 40 + 4 * i;
    EXPECT_EQ(uint32_t(file.at(at + 2) << 16 | file.at(at + 1) << 8 | file.at(at)), standard[i])
        << "palette entry " << i;
  }
  const std::set<uint32_t> allowed = {kBlack, kWhite, kRed, kDarkRed};
  int opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (!icon.OpaqueAt(x, y)) continue;
      ++opaque;
      ASSERT_TRUE(allowed.count(Rgb(icon, x, y))) << std::hex << Rgb(icon, x, y);
    }
  }
  EXPECT_GT(opaque, 100);
  EXPECT_LT(opaque, 32 * 32 / 2) << "the ground is transparent";
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_FALSE(icon.OpaqueAt(x, y)) << x << "," << y;
  }
}

TEST_P(PendulumFrame, RodHangsFromThePivotToAnOutlinedWeight) {
  const TFrameCase& c = GetParam();
  const TPixels icon = Load(c.file);
  for (int x = 0; x < 32; ++x) {
    const bool pivot = x >= c.pivot_left && x < c.pivot_left + 3;
    EXPECT_EQ(icon.OpaqueAt(x, 0), pivot) << "row 0, x " << x;
  }
  // The box starts inside out, so the first pixel found sets all four edges. If there is no
  // weight, it stays inside out and cannot equal the expected box.
  int left = 32, right = -1, top = 32, bottom = -1, white = 0;
  long red_x = 0, red_n = 0, lobe_x = 0, lobe_n = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (!icon.OpaqueAt(x, y)) continue;
      const uint32_t rgb = Rgb(icon, x, y);
      // Has to come before the skip below, because the stripe lies in the rows above the weight
      // that the skip leaves out.
      white += rgb == kWhite && y < 23;
      if (y < 23) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      if (rgb == kRed) red_x += x, ++red_n;
      if (rgb == kDarkRed) lobe_x += x, ++lobe_n;
    }
  }
  EXPECT_EQ((std::vector{left, top, right, bottom}),
            (std::vector{c.weight_left, c.weight_top, c.weight_right, c.weight_bottom}))
      << "weight's box";
  EXPECT_EQ(Rgb(icon, left, (top + bottom) / 2), kBlack) << "outline";
  EXPECT_EQ(Rgb(icon, right, (top + bottom) / 2), kBlack) << "outline";
  ASSERT_GT(red_n, 0);
  ASSERT_GT(lobe_n, 0);
  // Compares the mean x of the two reds, lobe_x / lobe_n > red_x / red_n, multiplied out so that
  // integer division loses nothing. Sums of 60 over 3 pixels and 76 over 4 give 240 > 228, so the
  // lobe is on the right. Both counts must be positive for this to hold, as asserted above.
  EXPECT_EQ(lobe_x * red_n > red_x * lobe_n, c.lobe_right) << "side of the dark red lobe";
  EXPECT_EQ(white > 0, c.white_stripe);
}

// The left and right rows mirror each other through x -> 31 - x: a weight from 0 to 12 becomes 19
// to 31, and a pivot starting at 14 (14 to 16) becomes one starting at 15 (15 to 17). A change to
// one row needs the matching change in the other.
INSTANTIATE_TEST_SUITE_P(
    Frames, PendulumFrame,
    testing::Values(TFrameCase{"pendulum_left.ico", 14, 0, 23, 12, 29, true, true},
                    TFrameCase{"pendulum_straight.ico", 15, 10, 23, 22, 30, true, false},
                    TFrameCase{"pendulum_right.ico", 15, 19, 23, 31, 29, false, true}),
    FrameName);

TEST(PendulumStraight, RodIsRedBetweenBlackEdges) {
  const TPixels icon = Load("pendulum_straight.ico");
  // Row 22 is the last one above the weight, whose box starts at row 23.
  for (int y = 0; y <= 22; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool rod = x >= 15 && x <= 17;
      ASSERT_EQ(icon.OpaqueAt(x, y), rod) << x << "," << y;
      if (rod) {
        ASSERT_EQ(Rgb(icon, x, y), x == 16 ? kRed : kBlack) << x << "," << y;
      }
    }
  }
}

TEST(PendulumRight, IsTheExactMirrorOfTheLeft) {
  const TPixels left = Load("pendulum_left.ico");
  const TPixels right = Load("pendulum_right.ico");
  ASSERT_EQ(left.width, right.width);
  ASSERT_EQ(left.height, right.height);
  for (int y = 0; y < left.height; ++y) {
    for (int x = 0; x < left.width; ++x) {
      // Whole values are compared, so the transparency has to be mirrored as well as the colours.
      ASSERT_EQ(right.At(x, y), left.At(left.width - 1 - x, y)) << x << "," << y;
    }
  }
}

// ---- About logo ----------------------------------------------------------------------------

TEST(AboutLogo, IsADarkRedRingOnLightGrey) {
  const TPixels logo = Load("about_logo.bmp");
  ASSERT_EQ(logo.width, 25);
  ASSERT_EQ(logo.height, 26);
  EXPECT_EQ(Le16(Bytes("about_logo.bmp"), 28), 24u) << "true colour";
  // The four corners, then the middle of the hole.
  for (auto [x, y] : {std::pair{0, 0}, {24, 0}, {0, 25}, {24, 25}, {12, 13}}) {
    EXPECT_EQ(Rgb(logo, x, y), kLightGrey) << "ground at " << x << "," << y;
  }
  // Across the ring's width, left of the hole and above it.
  for (auto [x, y] : {std::pair{4, 13}, {12, 4}, {20, 13}, {12, 21}}) {
    // Any pure red of middling brightness passes, so the ring may be shaded, but a trace of green
    // or blue fails.
    const TRgb c = logo.RgbAt(x, y);
    EXPECT_TRUE(c.r >= 0x40 && c.r <= 0xC0 && c.g == 0 && c.b == 0)
        << "ring at " << x << "," << y << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// ---- Decoder -------------------------------------------------------------------------------

// Small pictures built byte by byte, so that every depth and row order is checked on known
// pixels. Pixel (x, y) has palette entry (x + 3 * y) % colours; for icons, (2, 0) is masked.
constexpr int kW = 3, kH = 2;  // odd width: every depth needs row padding
// The first entry has three different bytes, so a decoder that swaps channels is caught even where
// pure colours or greys would hide it.
constexpr uint32_t kColours[] = {0x102030, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};

// Six colours are enough to give each of the 3 x 2 pixels its own, so a misplaced pixel shows. One
// bit can tell only two apart.
int Colours(int bpp) {
  return bpp == 1 ? 2 : 6;
}
uint32_t Index(int x, int y, int bpp) {
  return uint32_t(x + 3 * y) % Colours(bpp);
}
bool Masked(int x, int y) {
  return x == 2 && y == 0;
}

// Appends the low n bytes of v, lowest first: Put(b, 3780, 4) adds C4 0E 00 00.
void Put(TBytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

struct TDibCase {
  bool icon;
  int bpp;
  bool top_down;
  uint8_t alpha = 0xFF;  // the fourth byte of 32-bit pixels
};

// Names must be unique within the suite. 32-bit cases can differ in alpha alone, so it is added in
// decimal: Ico32BottomUpAlpha128.
std::string DibName(const TDibCase& c) {
  std::string name = (c.icon ? "Ico" : "Bmp") + std::to_string(c.bpp);
  name += c.top_down ? "TopDown" : "BottomUp";
  if (c.bpp == 32) name += "Alpha" + std::to_string(c.alpha);
  return name;
}

void PrintTo(const TDibCase& c, std::ostream* os) {
  *os << DibName(c);
}

void PutRows(TBytes& b, const TDibCase& c) {
  // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits: (72 + 31) /
  // 32 = 3 words, so 12 bytes, of which 9 hold pixels.
  const size_t stride = (size_t(kW) * c.bpp + 31) / 32 * 4;
  for (int row = 0; row < kH; ++row) {
    // A bottom-up file stores the last row of the picture first.
    const int y = c.top_down ? row : kH - 1 - row;
    TBytes line(stride, 0);
    for (int x = 0; x < kW; ++x) {
      const uint32_t index = Index(x, y, c.bpp);
      if (c.bpp <= 8) {
        const size_t bit = size_t(x) * c.bpp;
        // The leftmost pixel takes the highest bits of a byte. At 4 bits, x 0 is shifted by 4, x 1
        // by 0, and x 2 starts the next byte, shifted by 4 again.
        line[bit / 8] |= uint8_t(index << (8 - c.bpp - bit % 8));
        continue;
      }
      const uint32_t rgb = kColours[index] | uint32_t(c.alpha) << 24;
      // Writes blue, green, red and, at 32 bits only, alpha; at 24 bits the loop ends before the
      // top byte.
      for (int i = 0; i < c.bpp / 8; ++i) line[x * (c.bpp / 8) + i] = uint8_t(rgb >> (8 * i));
    }
    b.insert(b.end(), line.begin(), line.end());
  }
}

// Info header, palette and colour rows; for an icon also the mask rows.
TBytes Dib(const TDibCase& c) {
  TBytes b;
  const int palette = c.bpp <= 8 ? Colours(c.bpp) : 0;
  // An icon's height covers the colour rows and the mask rows, hence double. A negative height
  // marks a top-down bitmap. The icon choice ignores top_down while PutRows does not, so icon
  // cases have to be bottom-up.
  const int height = c.icon ? 2 * kH : c.top_down ? -kH : kH;
  for (uint32_t v : {40u, uint32_t(kW), uint32_t(height)}) Put(b, v, 4);
  Put(b, 1, 2);
  Put(b, uint32_t(c.bpp), 2);
  for (uint32_t v : {0u, 0u, 3780u, 3780u, uint32_t(palette), 0u}) Put(b, v, 4);
  for (int i = 0; i < palette; ++i) Put(b, kColours[i], 4);
  PutRows(b, c);
  // The mask has one bit per pixel, highest bit first, in rows padded to four bytes, so x 2 is
  // 0x20. Its rows are bottom-up too: the first written is y 1 with nothing masked, the second y
  // 0.
  for (int row = 0; c.icon && row < kH; ++row) Put(b, Masked(2, kH - 1 - row) ? 0x20 : 0, 4);
  return b;
}

TBytes Picture(const TDibCase& c) {
  const TBytes dib = Dib(c);
  TBytes b;
  if (c.icon) {
    for (uint32_t v : {0u, 1u, 1u}) Put(b, v, 2);
    for (uint32_t v : {uint32_t(kW), uint32_t(kH), 0u, 0u}) Put(b, v, 1);
    Put(b, 1, 2);
    Put(b, uint32_t(c.bpp), 2);
    Put(b, uint32_t(dib.size()), 4);
    // Where the image starts: 6 bytes of header and one 16-byte entry.
    Put(b, 22, 4);
  } else {
    // Pixels follow both headers and the palette: 14 + 40 + 24 = 78 for the six-colour depths, 62
    // for two colours, 54 without a palette.
    const uint32_t offset = 14 + 40 + 4 * (c.bpp <= 8 ? Colours(c.bpp) : 0);
    b = {'B', 'M'};
    Put(b, uint32_t(14 + dib.size()), 4);
    Put(b, 0, 4);
    Put(b, offset, 4);
  }
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

class DecodeDepth : public testing::TestWithParam<TDibCase> {};

TEST_P(DecodeDepth, ReadsEveryPixel) {
  const TDibCase& c = GetParam();
  TPixels p;
  std::string error;
  ASSERT_TRUE(DecodePicture(Picture(c), p, error)) << error;
  ASSERT_EQ(p.width, kW);
  ASSERT_EQ(p.height, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Plain bitmaps ignore the fourth byte. In an icon, alpha supersedes the mask; one whose
      // alpha is all zero relies on the mask.
      const bool alpha_used = c.icon && c.bpp == 32 && c.alpha != 0;
      const uint32_t alpha = alpha_used ? c.alpha : 0xFF;
      const bool masked = c.icon && !alpha_used && Masked(x, y);
      // A masked pixel must come out as 0 throughout, colour included. With alpha 0x80, pixel (2,
      // 0) of the icon is 0x80FF0000; with alpha 0 the mask applies and it is 0.
      const uint32_t want = masked ? 0 : alpha << 24 | kColours[Index(x, y, c.bpp)];
      EXPECT_EQ(p.At(x, y), want) << std::hex << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeDepth,
                         testing::Values(TDibCase{false, 1, false}, TDibCase{false, 4, false},
                                         TDibCase{false, 8, false}, TDibCase{false, 24, false},
                                         TDibCase{false, 32, false, 0}, TDibCase{false, 1, true},
                                         TDibCase{false, 8, true}, TDibCase{false, 24, true},
                                         TDibCase{false, 32, true, 0x40}, TDibCase{true, 4, false},
                                         TDibCase{true, 8, false}, TDibCase{true, 24, false},
                                         TDibCase{true, 32, false, 0},
                                         TDibCase{true, 32, false, 0x80}),
                         [](const auto& info) { return DibName(info.param); });

struct TBadCase {
  const char* what;
  TBytes bytes;
  // A part of the expected message, so that a case refused for some other reason does not pass.
  const char* error_part;
};

// Works on its own copy, so one good file can serve many cases. at() throws if a patch would run
// past the end.
TBytes Patched(TBytes b, size_t at, std::initializer_list<unsigned char> values) {
  for (unsigned char v : values) b.at(at++) = v;
  return b;
}

TBytes Prefix(TBytes b, size_t n) {
  b.resize(n);
  return b;
}

TEST(DecodePicture, RejectsBadInputWithAReason) {
  const TBytes face = Bytes("clock_face.bmp");
  // For the mask case the file loses its last byte and the size in the directory drops to match,
  // 0x2E7 = 743 instead of 40 + 64 + 512 + 128 = 744. Otherwise the image would run past the end
  // of the file, which is a different error.
  const TBytes icon = Bytes("pendulum_left.ico");
  // Its palette count, at offset 46, is 6. Lowered to 2 it leaves pixels with indices 2 to 5
  // without an entry; raised to 257 it exceeds what 8 bits can address.
  const TBytes indexed = Picture({false, 8, false});
  const TBadCase cases[] = {
      {"empty", {}, "signature"},
      {"wrong magic", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "signature"},
      {"header cut", Prefix(face, 30), "BMP: info header is truncated"},
      {"pixels cut", Prefix(face, face.size() - 1), "BMP: pixel data is truncated"},
      {"RLE compression", Patched(face, 30, {1}), "compression 1"},
      {"16 bits per pixel", Patched(face, 28, {16}), "16 bits per pixel"},
      {"zero width", Patched(face, 18, {0, 0, 0, 0}), "size"},
      {"huge height", Patched(face, 22, {0, 0, 0, 0x40}), "size"},
      {"pixel offset past end", Patched(face, 10, {0xFF, 0xFF, 0xFF, 0}), "offset"},
      {"index outside palette", Patched(indexed, 46, {2}), "outside the palette"},
      {"palette too large", Patched(indexed, 46, {1, 1, 0, 0}), "too large"},
      {"icon directory cut", Prefix(icon, 10), "ICO: directory is truncated"},
      {"icon image past end", Patched(icon, 6 + 12, {0xF0, 0xFF}), "past the end"},
      {"icon mask cut", Patched(Prefix(icon, icon.size() - 1), 6 + 8, {0xE7, 2}),
       "ICO: mask is truncated"},
      {"PNG icon", Patched(icon, 22, {0x89, 'P', 'N', 'G'}), "PNG"},
  };
  for (const TBadCase& c : cases) {
    // Starts as a 1 x 1 picture, so that Empty() afterwards shows the decoder cleared it on
    // failure.
    TPixels p{1, 1, {0}};
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes, p, error)) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(p.Empty()) << c.what;
  }
}

// Every cut of a real file must be refused, which also walks the bounds checks at each offset.
TEST(DecodePicture, RejectsEveryTruncation) {
  for (const char* name : {"clock_face.bmp", "pendulum_straight.ico", "about_logo.bmp"}) {
    const TBytes full = Bytes(name);
    // Stops one byte short of the whole file, which is valid; n = 0 covers empty input.
    for (size_t n = 0; n < full.size(); ++n) {
      TPixels p;
      std::string error;
      ASSERT_FALSE(DecodePicture(std::span(full.data(), n), p, error)) << name << " cut to " << n;
    }
  }
}

}  // namespace
}  // namespace forms
