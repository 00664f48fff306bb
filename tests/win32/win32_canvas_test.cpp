// The Windows backend's painting, on its back buffer alone (a memory DC needs no display):
// every call keeps to the area being painted, pictures leave their transparent pixels alone,
// and a resized buffer keeps what it held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_canvas.h"

namespace forms {
namespace {

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

uint32_t At(const TWin32BackBuffer& buffer, int x, int y) {
  return buffer.Row(y)[x] & 0xFFFFFF;
}

class Win32Canvas : public ::testing::Test {
 protected:
  Win32Canvas() { EXPECT_TRUE(buffer.Resize({8, 4})); }
  TWin32BackBuffer buffer;
  TWin32Fonts fonts;
};

TEST_F(Win32Canvas, FillsOnlyTheAreaBeingPainted) {
  {
    TWin32Canvas canvas(buffer, fonts, {2, 1, 6, 3});
    canvas.FillRect({0, 0, 8, 4}, {255, 0, 0});
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      EXPECT_EQ(At(buffer, x, y), inside ? kRed : kBlack) << x << "," << y;
    }
  }
}

TEST_F(Win32Canvas, PicturesSkipTransparentPixelsAndKeepToTheArea) {
  TPixels picture{3, 1, {0x00FFFFFF, 0xFF00FF00, 0x800000FF}};
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 8, 4});
    canvas.FillRect({0, 0, 8, 4}, {255, 0, 0});
  }
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 4, 4});
    canvas.DrawPixels(1, 2, picture);  // its third pixel is right of the area
    canvas.DrawPixels(2, 0, picture);
  }
  EXPECT_EQ(At(buffer, 1, 2), kRed) << "alpha 0 leaves the pixel alone";
  EXPECT_EQ(At(buffer, 2, 2), kGreen);
  EXPECT_EQ(At(buffer, 3, 2), kBlue) << "any other alpha paints it opaque";
  EXPECT_EQ(At(buffer, 4, 0), kRed) << "outside the area";
  EXPECT_EQ(At(buffer, 3, 0), kGreen);
  // A picture partly off the buffer, to the left and above.
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 8, 4});
    canvas.DrawPixels(-1, -1, TPixels{2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00}});
  }
  EXPECT_EQ(At(buffer, 0, 0), kGreen);
}

TEST_F(Win32Canvas, TextKeepsToItsClipAndTheArea) {
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 8, 4});
    canvas.FillRect({0, 0, 8, 4}, {0, 0, 0});
  }
  ASSERT_TRUE(buffer.Resize({60, 30}));
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 40, 30});
    TFontRequest font{"Arial", 24, true};
    canvas.DrawText(0, 0, font, {255, 255, 255}, "WWWWW", {0, 0, 20, 30});
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) (x < 20 ? inside : outside) += At(buffer, x, y) != kBlack;
  }
  EXPECT_GT(inside, 20) << "the text is drawn";
  EXPECT_EQ(outside, 0) << "and nowhere past its clip";
}

TEST_F(Win32Canvas, AResizedBufferKeepsWhatItHeld) {
  {
    TWin32Canvas canvas(buffer, fonts, {0, 0, 8, 4});
    canvas.FillRect({1, 1, 3, 3}, {0, 255, 0});
  }
  ASSERT_TRUE(buffer.Resize({12, 6}));
  EXPECT_EQ(buffer.Size(), (TSize{12, 6}));
  EXPECT_EQ(At(buffer, 1, 1), kGreen);
  EXPECT_EQ(At(buffer, 2, 2), kGreen);
  EXPECT_EQ(At(buffer, 3, 3), kBlack);
  EXPECT_EQ(At(buffer, 11, 5), kBlack) << "new room is black";
}

TEST(Win32Fonts, MeasureTextInTheFontAsked) {
  TWin32Fonts fonts;
  TFontRequest small{"Arial", 11, false}, large{"Arial", 27, false};
  TTextExtent a = fonts.Measure(small, "00:00:00"), b = fonts.Measure(large, "00:00:00");
  EXPECT_GT(a.width, 0);
  EXPECT_GT(b.width, a.width);
  EXPECT_GT(b.Height(), a.Height());
  EXPECT_EQ(fonts.Measure(large, "").width, 0);
  EXPECT_GT(fonts.Measure(large, "").Height(), 0);
}

// What a label's partial repaint relies on: each character's ink lies inside the extent the
// fonts give it, and a line's pen moves by the characters' advances alone.
TEST(Win32Fonts, GlyphsKeepTheirInkInsideTheirExtentAndAdvanceAsTheLineDoes) {
  TWin32Fonts fonts;
  const std::string text = "10:59:47 fjy/W";
  for (const TFontRequest& font :
       {TFontRequest{"MS Sans Serif", 27, false}, TFontRequest{"Arial", 24, true}}) {
    SCOPED_TRACE(font.name);
    std::vector<TGlyphExtent> glyphs(text.size());
    ASSERT_TRUE(fonts.Glyphs(font, text, glyphs));
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      SCOPED_TRACE(text.substr(i, 1));
      const TGlyphExtent& g = glyphs[i];
      EXPECT_EQ(g.advance, fonts.Measure(font, text.substr(i, 1)).width);
      TWin32BackBuffer buffer;
      ASSERT_TRUE(buffer.Resize({80, 40}));
      constexpr int kX = 20;
      {
        TWin32Canvas canvas(buffer, fonts, {0, 0, 80, 40});
        canvas.FillRect({0, 0, 80, 40}, {0, 0, 0});
        canvas.DrawText(kX, 2, font, {255, 255, 255}, text.substr(i, 1), {0, 0, 80, 40});
      }
      int inked = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
          if (At(buffer, x, y) == kBlack) continue;
          ++inked;
          EXPECT_TRUE(x >= kX + g.ink_left && x < kX + g.ink_right) << "ink at " << x - kX;
        }
      }
      EXPECT_EQ(inked > 0, text[i] != ' ');
      pen += g.advance;
    }
    EXPECT_EQ(pen, fonts.Measure(font, text).width);
  }
}

// The clock's face font, where the system lacks it (Wine has no face of that name at that
// size), is a narrow one that keeps "hh:mm:ss" inside its 96-pixel label; a face the system
// has is taken as it is, wide or not.
TEST(Win32Fonts, AFaceTheSystemLacksIsANarrowOneTheLabelsFit) {
  TWin32Fonts fonts;
  const int label = 96;
  EXPECT_LE(fonts.Measure({"MS Sans Serif", 27, false}, "00:00:00").width, label);
  EXPECT_LE(fonts.Measure({"No Such Face Anywhere", 27, false}, "00:00:00").width, label);
  EXPECT_GT(fonts.Measure({"Liberation Sans", 27, false}, "00:00:00").width, label);
}

}  // namespace
}  // namespace forms
