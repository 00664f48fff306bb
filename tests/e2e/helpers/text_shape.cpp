// Reads the shape of one line of text from a picture of it (a tip on the screen), so that a
// test can tell the text without knowing the font it is drawn in: each glyph, a run of
// columns with ink between blank ones, is named by a letter in the order the different
// glyphs first come, the same letter for the same picture; a gap wider than half the
// widest glyph is a blank.
//
//   text_shape PICTURE.ppm      prints e.g. "abc defgafhc" for "365   01:23:45"
//
// The background is the picture's most frequent colour; lines of ink across nearly the
// whole picture are a border and not read. Two glyphs are the same when their pictures are
// of one size and differ little, which forgives a renderer that places glyphs at fractions
// of a pixel.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct TPicture {
  int width = 0, height = 0;
  std::vector<unsigned> rgb;
  unsigned At(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

bool ReadPpm(const char* path, TPicture& out) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  file >> magic >> out.width >> out.height >> maxval;
  file.get();
  if (!file || magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
  out.rgb.resize(size_t(out.width) * out.height);
  for (unsigned& p : out.rgb) {
    unsigned char c[3];
    if (!file.read(reinterpret_cast<char*>(c), 3)) return false;
    p = unsigned(c[0]) << 16 | unsigned(c[1]) << 8 | c[2];
  }
  return true;
}

int Distance(unsigned a, unsigned b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
  }
  return d;
}

// Below this share of differing ink two glyphs are one.
constexpr double kSame = 0.3;

struct TGlyph {
  int left, width;
};

}  // namespace

int main(int argc, char** argv) {
  TPicture picture;
  if (argc != 2 || !ReadPpm(argv[1], picture)) {
    std::fprintf(stderr, "usage: %s PICTURE.ppm (binary PPM)\n", argv[0]);
    return 2;
  }
  std::map<unsigned, int> counts;
  for (unsigned p : picture.rgb) ++counts[p];
  unsigned background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                        })->first;
  const int w = picture.width, h = picture.height;
  // How far each pixel is from the background: the glyph's picture, whatever its colours.
  std::vector<int> ink(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) ink[size_t(y) * w + x] = Distance(picture.At(x, y), background);
  }
  // Ink is what is nearer the darkest glyph pixel than the background: the faint edges that
  // smoothing gives two neighbouring glyphs do not join them.
  const int darkest = *std::max_element(ink.begin(), ink.end());
  auto inked = [&](int x, int y) { return ink[size_t(y) * w + x] * 20 > darkest * 11; };
  std::vector<bool> border_row(h), border_col(w);
  for (int y = 0; y < h; ++y) {
    int n = 0;
    for (int x = 0; x < w; ++x) n += inked(x, y);
    border_row[y] = n * 10 >= w * 9;
  }
  for (int x = 0; x < w; ++x) {
    int n = 0;
    for (int y = 0; y < h; ++y) n += inked(x, y);
    border_col[x] = n * 10 >= h * 9;
  }
  auto column_has_ink = [&](int x) {
    if (border_col[x]) return false;
    for (int y = 0; y < h; ++y) {
      if (!border_row[y] && inked(x, y)) return true;
    }
    return false;
  };
  std::vector<TGlyph> glyphs;
  for (int x = 0; x < w; ++x) {
    if (!column_has_ink(x)) continue;
    int left = x;
    while (x < w && column_has_ink(x)) ++x;
    glyphs.push_back({left, x - left});
  }
  if (glyphs.empty()) {
    std::printf("\n");
    return 1;
  }
  int widest = 0;
  for (const TGlyph& g : glyphs) widest = std::max(widest, g.width);

  // How much two glyphs' ink differs, as a share of their ink: over a window a column wider
  // than either on both sides, at the best of three alignments, so that a glyph placed a
  // fraction of a pixel further matches itself.
  auto ink_at = [&](int x, int y) { return x < 0 || x >= w ? 0 : ink[size_t(y) * w + x]; };
  auto difference = [&](const TGlyph& a, const TGlyph& b) {
    if (std::abs(a.width - b.width) > 1) return 1.0;
    const int span = std::max(a.width, b.width) + 2;
    double least = 1.0;
    for (int shift = -1; shift <= 1; ++shift) {
      long sum = 0, most = 0;
      for (int y = 0; y < h; ++y) {
        if (border_row[y]) continue;
        for (int x = 0; x < span; ++x) {
          int p = ink_at(a.left - 1 + x, y), q = ink_at(b.left - 1 + shift + x, y);
          sum += std::abs(p - q);
          most += std::max(p, q);
        }
      }
      if (most) least = std::min(least, double(sum) / double(most));
    }
    return least;
  };
  if (std::getenv("TEXT_SHAPE_DEBUG")) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
      for (size_t j = 0; j < glyphs.size(); ++j) {
        std::fprintf(stderr, "%4.2f ", difference(glyphs[i], glyphs[j]));
      }
      std::fprintf(stderr, "\n");
    }
  }
  std::string shape;
  std::vector<size_t> kinds;  // the first glyph of each letter
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (i > 0 && glyphs[i].left - (glyphs[i - 1].left + glyphs[i - 1].width) > widest / 2) {
      shape += ' ';
    }
    size_t kind = 0;
    while (kind < kinds.size()) {
      double d = difference(glyphs[kinds[kind]], glyphs[i]);
      if (d < kSame) break;
      ++kind;
    }
    if (kind == kinds.size()) kinds.push_back(i);
    shape += kind < 26 ? char('a' + kind) : '?';
  }
  std::printf("%s\n", shape.c_str());
  return 0;
}
