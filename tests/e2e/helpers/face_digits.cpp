// Reads the text of a label on the clock face from a screenshot, glyph by glyph, against
// glyph pictures learnt from faces whose text is known.
//
//   face_digits learn GLYPHS FACE.ppm WxH+X+Y TEXT DIGIT_W OTHER_W
//       the box shows TEXT from its left edge, each digit DIGIT_W columns wide and any other
//       character OTHER_W: keep the picture of each character in the folder GLYPHS
//   face_digits read GLYPHS FACE.ppm WxH+X+Y
//       prints the text the box shows, ? for a glyph that matches no kept picture
//
// A glyph's picture is its columns at the box's full height, so a glyph off the line does not
// match; the glyphs of this face touch, so they are cut at their advances, not at gaps.
// Learning fails when a character's picture differs from the one kept, or when one picture
// would stand for two characters: the faces learnt from disagree with the text they are
// said to show. Reading walks from the left edge, matching the kept pictures exactly, until
// the rest of the box is bare ground (the colour of its top left pixel).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, 3 bytes a pixel
  const unsigned char* At(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
  bool operator==(const TPicture&) const = default;
};

// One header field of a binary PPM, skipping blanks and comments.
std::optional<int> HeaderNumber(std::istream& in) {
  int c;
  while ((c = in.peek()) != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      std::string line;
      std::getline(in, line);
    } else {
      in.get();
    }
  }
  int n;
  if (!(in >> n) || n <= 0 || n > 10000) return std::nullopt;
  return n;
}

std::optional<TPicture> ReadPpm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  if (!(in >> magic) || magic != "P6") return std::nullopt;
  auto w = HeaderNumber(in), h = HeaderNumber(in), max = HeaderNumber(in);
  if (!w || !h || max != 255) return std::nullopt;
  in.get();  // the one blank before the pixels
  TPicture p{*w, *h, std::vector<unsigned char>(size_t(*w) * *h * 3)};
  if (!in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()))) {
    return std::nullopt;
  }
  return p;
}

bool WritePpm(const fs::path& path, const TPicture& p) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
  return bool(out);
}

TPicture Crop(const TPicture& p, int x, int y, int w, int h) {
  TPicture c{w, h, {}};
  if (w <= 0) return c;
  for (int row = y; row < y + h; ++row) {
    const unsigned char* from = p.At(x, row);
    c.rgb.insert(c.rgb.end(), from, from + 3 * w);
  }
  return c;
}

// Whether the box's columns from x to before end hold ground only.
bool Bare(const TPicture& box, int x, int end) {
  const unsigned char* ground = box.At(0, 0);
  for (int y = 0; y < box.height; ++y) {
    for (int col = x; col < end; ++col) {
      const unsigned char* px = box.At(col, y);
      if (px[0] != ground[0] || px[1] != ground[1] || px[2] != ground[2]) return false;
    }
  }
  return true;
}

// A character's file name: digits as themselves, anything else by its code.
fs::path GlyphFile(const fs::path& dir, char c) {
  std::string name = std::isdigit(static_cast<unsigned char>(c))
                         ? std::string(1, c)
                         : "char" + std::to_string(static_cast<unsigned char>(c));
  return dir / (name + ".ppm");
}

std::vector<std::pair<char, TPicture>> KeptGlyphs(const fs::path& dir) {
  std::vector<std::pair<char, TPicture>> kept;
  if (!fs::is_directory(dir)) return kept;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string stem = entry.path().stem().string();
    char c = stem.size() == 1 ? stem[0] : char(std::atoi(stem.c_str() + 4));
    if (auto p = ReadPpm(entry.path())) kept.emplace_back(c, std::move(*p));
  }
  return kept;
}

int Learn(const fs::path& dir, const TPicture& box, const std::string& text, int digit_w,
          int other_w) {
  fs::create_directories(dir);
  int x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int w = std::isdigit(static_cast<unsigned char>(text[i])) ? digit_w : other_w;
    if (x + w > box.width) {
      std::cerr << "'" << text << "' runs past the box\n";
      return 1;
    }
    TPicture glyph = Crop(box, x, 0, w, box.height);
    if (Bare(box, x, x + w)) {
      std::cerr << "glyph " << i + 1 << " of '" << text << "' is bare ground\n";
      return 1;
    }
    for (const auto& [c, picture] : KeptGlyphs(dir)) {
      if (c == text[i] && !(picture == glyph)) {
        std::cerr << "glyph " << i + 1 << " of '" << text << "' is not the '" << c
                  << "' seen before\n";
        return 1;
      }
      if (c != text[i] && picture == glyph) {
        std::cerr << "glyph " << i + 1 << " of '" << text << "' looks like the '" << c
                  << "' seen before\n";
        return 1;
      }
    }
    if (!WritePpm(GlyphFile(dir, text[i]), glyph)) return 1;
    x += w;
  }
  if (!Bare(box, x, box.width)) {
    std::cerr << "the box shows more than '" << text << "'\n";
    return 1;
  }
  return 0;
}

int Read(const fs::path& dir, const TPicture& box) {
  auto kept = KeptGlyphs(dir);
  int widest = 1;
  for (const auto& k : kept) widest = std::max(widest, k.second.width);
  std::string text;
  for (int x = 0; x < box.width && !Bare(box, x, box.width);) {
    char seen = '?';
    int w = widest;
    for (const auto& [c, picture] : kept) {
      if (x + picture.width <= box.width && Crop(box, x, 0, picture.width, box.height) == picture) {
        seen = c;
        w = picture.width;
        break;
      }
    }
    text += seen;
    x += w;
  }
  std::cout << text << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "learn" && argc == 8) || (mode == "read" && argc == 5))) {
    std::cerr << "usage: face_digits learn GLYPHS FACE.ppm WxH+X+Y TEXT DIGIT_W OTHER_W\n"
                 "       face_digits read GLYPHS FACE.ppm WxH+X+Y\n";
    return 2;
  }
  auto face = ReadPpm(argv[3]);
  int w, h, x, y;
  if (!face || std::sscanf(argv[4], "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w <= 0 || h <= 0 ||
      x < 0 || y < 0 || x + w > face->width || y + h > face->height) {
    std::cerr << "no box " << argv[4] << " in " << argv[3] << '\n';
    return 2;
  }
  TPicture box = Crop(*face, x, y, w, h);
  if (mode == "read") return Read(argv[2], box);
  int digit_w = std::atoi(argv[6]), other_w = std::atoi(argv[7]);
  if (digit_w <= 0 || other_w <= 0) return 2;
  return Learn(argv[2], box, argv[5], digit_w, other_w);
}
