// Laying the tray's pictures into slots of any size.
#include <gtest/gtest.h>

#include "platform/x11/x11_tray_faces.h"

#include <algorithm>
#include <string>
#include <vector>

namespace forms {
namespace {

// A picture drawn from rows of text: '#' opaque (its colour tells its column and row), '.'
// transparent.
TPixels Picture(const std::vector<std::string>& rows) {
  TPixels p{int(rows[0].size()), int(rows.size()), {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      p.argb.push_back(rows[y][x] == '#' ? 0xff000000u | uint32_t(y << 8 | x) : 0u);
    }
  }
  return p;
}

TEST(TrayPictureBox, IsTheCentredSquareThatFitsAtMostTheLargestSide) {
  struct {
    int width, height;
    TRect box;
  } cases[] = {
      {32, 32, {0, 0, 32, 32}},
      {16, 16, {0, 0, 16, 16}},
      {64, 64, {0, 0, 64, 64}},
      {48, 16, {16, 0, 32, 16}},
      {32, 22, {5, 0, 27, 22}},
      {300, 256, {22, 0, 278, 256}},
      {10000, 10000, {4872, 4872, 5128, 5128}},
      {65535, 65535, {32639, 32639, 32895, 32895}},
      {0, 32, {}},
      {32, -5, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrayPictureBox(c.width, c.height), c.box) << c.width << "x" << c.height;
  }
}

TEST(ScaleToSide, TakesTheNearestSourcePixelAtEverySize) {
  TPixels source = Picture({"#..#", "....", "..#.", "#..."});
  for (int side : {1, 2, 3, 4, 7, 8, 16, 64}) {
    TPixels scaled = ScaleToSide(source, side);
    ASSERT_EQ(scaled.width, side);
    ASSERT_EQ(scaled.height, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // The source pixel whose span holds this pixel's left or top edge.
        ASSERT_EQ(scaled.At(x, y), source.At(x * 4 / side, y * 4 / side))
            << "side " << side << " at " << x << "," << y;
      }
    }
  }
  // Twice the size: each source pixel becomes a 2x2 block, the last ones included.
  TPixels doubled = ScaleToSide(source, 8);
  EXPECT_EQ(doubled.At(7, 0), source.At(3, 0));
  EXPECT_EQ(doubled.At(6, 1), source.At(3, 0));
  EXPECT_EQ(doubled.At(0, 7), source.At(0, 3));
  // Half the size keeps every other pixel from the top left.
  TPixels halved = ScaleToSide(source, 2);
  EXPECT_EQ(halved.At(1, 1), source.At(2, 2));
}

TEST(ScaleToSide, AnEmptyPictureGivesATransparentSquare) {
  TPixels scaled = ScaleToSide(TPixels{}, 3);
  EXPECT_EQ(scaled.argb, std::vector<uint32_t>(9, 0u));
  EXPECT_TRUE(ScaleToSide(Picture({"#"}), 0).Empty());
}

// Every pixel each way: inside a rectangle exactly when opaque before and clear now, and in
// no two rectangles.
void ExpectClearsExactly(const TPixels& was, const TPixels& now) {
  std::vector<TRect> rects = UncoveredRects(was, now);
  for (int y = 0; y < was.height; ++y) {
    for (int x = 0; x < was.width; ++x) {
      int in = 0;
      for (const TRect& r : rects) in += r.Contains(x, y);
      EXPECT_EQ(in, was.OpaqueAt(x, y) && !now.OpaqueAt(x, y) ? 1 : 0) << x << "," << y;
    }
  }
}

TEST(UncoveredRects, ClearExactlyWhatTheOldPictureCoveredAndTheNewDoesNot) {
  TPixels was = Picture({"####.", "####.", ".##..", "#...#", "#####"});
  TPixels now = Picture({"..#..", "..#..", "..#..", ".....", ".#..."});
  ExpectClearsExactly(was, now);
  ExpectClearsExactly(now, was);
  ExpectClearsExactly(was, was);
  EXPECT_TRUE(UncoveredRects(was, was).empty());
}

TEST(UncoveredRects, MergesTheSameRunsOfRowsBelowEachOther) {
  TPixels was = Picture({"##..##", "##..##", "##..##", "######"});
  TPixels now = Picture({"......", "......", "......", "..##.."});
  // Two columns four rows high: the bottom row's ends run on under them.
  EXPECT_EQ(UncoveredRects(was, now), (std::vector<TRect>{{0, 0, 2, 4}, {4, 0, 6, 4}}));
  // A run that does not line up starts a rectangle of its own.
  TPixels shifted = Picture({"##....", "##....", ".##...", ".##..."});
  EXPECT_EQ(UncoveredRects(shifted, Picture({"......", "......", "......", "......"})),
            (std::vector<TRect>{{0, 0, 2, 2}, {1, 2, 3, 4}}));
  ExpectClearsExactly(was, now);
}

}  // namespace
}  // namespace forms
