#include "platform/graphics/picture_decoder.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace forms {
namespace {

using TBytes = std::span<const unsigned char>;

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
// Far beyond any picture the program carries; bounds the allocation a hostile header can ask for.
constexpr int64_t kMaxSide = 16384;
constexpr uint32_t kOpaque = 0xFF000000u;

uint16_t Le16(TBytes b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

uint32_t Le32(TBytes b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
         (uint32_t(b[at + 3]) << 24);
}

int32_t SignedLe32(TBytes b, size_t at) {
  return static_cast<int32_t>(Le32(b, at));
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The layout of one device-independent bitmap, read from its info header.
struct TDibLayout {
  int width = 0;
  int height = 0;  // rows of colour data, always positive
  bool top_down = false;
  int bpp = 0;
  std::vector<uint32_t> palette;  // 0xFFRRGGBB
  size_t palette_end = 0;         // offset just past the palette, from the info header's start
};

// Rows are padded to whole 32-bit words.
size_t Stride(int width, int bpp) {
  return (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
}

// Reads the palette that follows the info header. True-colour pictures may carry one as a
// display hint; it is skipped, since their pixels follow it.
bool ReadPalette(TBytes dib, uint32_t colors_used, TDibLayout& dib_layout, std::string& error) {
  const int bpp = dib_layout.bpp;
  const size_t start = Le32(dib, 0);
  const uint64_t capacity = bpp <= 8 ? 1u << bpp : UINT32_MAX;
  const uint64_t count = colors_used != 0 ? colors_used : bpp <= 8 ? capacity : 0;
  if (count > capacity) {
    return Fail(error, "palette of " + std::to_string(count) + " colours is too large for " +
                           std::to_string(bpp) + " bits per pixel");
  }
  if ((dib.size() - start) / 4 < count) return Fail(error, "palette is truncated");
  for (uint64_t i = 0; bpp <= 8 && i < count; ++i) {
    const size_t at = start + 4 * i;
    dib_layout.palette.push_back(kOpaque | (uint32_t(dib[at + 2]) << 16) |
                                 (uint32_t(dib[at + 1]) << 8) | dib[at]);
  }
  dib_layout.palette_end = start + 4 * count;
  return true;
}

// Reads the info header at the start of `dib`. An icon's header counts the colour rows and the
// mask rows together, so `icon` halves the height.
bool ReadDibLayout(TBytes dib, bool icon, TDibLayout& dib_layout, std::string& error) {
  if (dib.size() < kInfoHeaderSize) return Fail(error, "info header is truncated");
  const uint32_t header_size = Le32(dib, 0);
  if (header_size < kInfoHeaderSize) {
    return Fail(error, "unsupported info header of " + std::to_string(header_size) + " bytes");
  }
  if (header_size > dib.size()) return Fail(error, "info header is truncated");
  const int64_t width = SignedLe32(dib, 4);
  int64_t height = SignedLe32(dib, 8);
  const uint16_t planes = Le16(dib, 12);
  dib_layout.bpp = Le16(dib, 14);
  const uint32_t compression = Le32(dib, 16);
  if (planes != 1) return Fail(error, "plane count " + std::to_string(planes) + " is not 1");
  if (compression != 0) {
    return Fail(error, "unsupported compression " + std::to_string(compression) +
                           " (only uncompressed pictures are read)");
  }
  const int bpp = dib_layout.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
    return Fail(error, "unsupported depth of " + std::to_string(bpp) + " bits per pixel");
  }
  dib_layout.top_down = height < 0;
  if (height < 0) height = -height;
  if (icon) {
    if (dib_layout.top_down || height % 2 != 0) {
      return Fail(error, "icon height does not hold colour and mask rows");
    }
    height /= 2;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Fail(error, "unusable size " + std::to_string(width) + "x" + std::to_string(height));
  }
  dib_layout.width = int(width);
  dib_layout.height = int(height);
  return ReadPalette(dib, Le32(dib, 32), dib_layout, error);
}

uint32_t PackedIndex(const unsigned char* row, int x, int bpp) {
  const size_t bit = size_t(x) * bpp;
  return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
}

// Decodes the colour rows in `data` into `out`. For 32-bit icons the fourth byte is kept as
// alpha; in plain bitmaps it carries nothing, so every pixel is opaque.
bool ReadColours(TBytes data, const TDibLayout& dib, bool keep_alpha, TPixels& out,
                 std::string& error) {
  const size_t stride = Stride(dib.width, dib.bpp);
  if (data.size() / stride < size_t(dib.height)) return Fail(error, "pixel data is truncated");
  out.width = dib.width;
  out.height = dib.height;
  out.argb.assign(size_t(dib.width) * dib.height, 0);
  for (int row = 0; row < dib.height; ++row) {
    const unsigned char* src = data.data() + stride * row;
    const int y = dib.top_down ? row : dib.height - 1 - row;
    uint32_t* dst = out.argb.data() + size_t(y) * dib.width;
    for (int x = 0; x < dib.width; ++x) {
      if (dib.bpp <= 8) {
        const uint32_t index = PackedIndex(src, x, dib.bpp);
        if (index >= dib.palette.size()) {
          return Fail(error, "colour index " + std::to_string(index) + " is outside the palette");
        }
        dst[x] = dib.palette[index];
        continue;
      }
      const unsigned char* p = src + size_t(x) * (dib.bpp / 8);
      const uint32_t alpha = dib.bpp == 32 && keep_alpha ? uint32_t(p[3]) << 24 : kOpaque;
      dst[x] = alpha | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
  }
  return true;
}

// A 32-bit icon whose alpha bytes are all zero predates alpha and relies on its mask alone.
bool AlphaUsed(const TPixels& out) {
  for (uint32_t p : out.argb) {
    if ((p >> 24) != 0) return true;
  }
  return false;
}

// Clears the pixels the icon's AND mask (1 bit per pixel, bottom-up) removes.
bool ApplyMask(TBytes mask, TPixels& out, std::string& error) {
  const size_t stride = Stride(out.width, 1);
  if (mask.size() / stride < size_t(out.height)) return Fail(error, "mask is truncated");
  for (int row = 0; row < out.height; ++row) {
    const unsigned char* src = mask.data() + stride * row;
    const int y = out.height - 1 - row;
    for (int x = 0; x < out.width; ++x) {
      if (PackedIndex(src, x, 1) != 0) out.argb[size_t(y) * out.width + x] = 0;
    }
  }
  return true;
}

bool DecodeBmp(TBytes bytes, TPixels& out, std::string& error) {
  if (bytes.size() < kFileHeaderSize) return Fail(error, "file header is truncated");
  const TBytes dib = bytes.subspan(kFileHeaderSize);
  TDibLayout layout;
  if (!ReadDibLayout(dib, false, layout, error)) return false;
  const uint32_t pixel_offset = Le32(bytes, 10);
  if (pixel_offset > bytes.size()) return Fail(error, "pixel data offset lies past the end");
  return ReadColours(bytes.subspan(pixel_offset), layout, false, out, error);
}

// The first image's bytes, as the icon directory places them.
bool FirstIconImage(TBytes bytes, TBytes& image, std::string& error) {
  if (bytes.size() < kIconDirSize + kIconEntrySize) return Fail(error, "directory is truncated");
  if (Le16(bytes, 4) == 0) return Fail(error, "directory holds no images");
  const uint64_t size = Le32(bytes, kIconDirSize + 8);
  const uint64_t offset = Le32(bytes, kIconDirSize + 12);
  if (offset > bytes.size() || size > bytes.size() - offset) {
    return Fail(error, "image lies past the end of the file");
  }
  image = bytes.subspan(offset, size);
  return true;
}

bool DecodeIco(TBytes bytes, TPixels& out, std::string& error) {
  TBytes image;
  if (!FirstIconImage(bytes, image, error)) return false;
  if (image.size() >= 4 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' &&
      image[3] == 'G') {
    return Fail(error, "PNG-compressed images are not supported");
  }
  TDibLayout layout;
  if (!ReadDibLayout(image, true, layout, error)) return false;
  const TBytes colours = image.subspan(layout.palette_end);
  if (!ReadColours(colours, layout, true, out, error)) return false;
  // Where 32-bit pixels carry alpha, it supersedes the mask, as icon painters treat it.
  if (layout.bpp == 32 && AlphaUsed(out)) return true;
  for (uint32_t& p : out.argb) p |= kOpaque;
  const size_t colour_bytes = Stride(layout.width, layout.bpp) * layout.height;
  return ApplyMask(colours.subspan(colour_bytes), out, error);
}

bool IsBmp(TBytes b) {
  return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

bool IsIco(TBytes b) {
  return b.size() >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0;
}

}  // namespace

bool DecodePicture(std::span<const unsigned char> bytes, TPixels& out, std::string& error) {
  out = {};
  TPixels decoded;
  bool ok = false;
  if (IsBmp(bytes)) {
    ok = DecodeBmp(bytes, decoded, error);
    if (!ok) error = "BMP: " + error;
  } else if (IsIco(bytes)) {
    ok = DecodeIco(bytes, decoded, error);
    if (!ok) error = "ICO: " + error;
  } else {
    error = "not a BMP or ICO picture (unknown signature)";
  }
  if (ok) out = std::move(decoded);
  return ok;
}

std::optional<TSize> BmpPixelsPerMetre(std::span<const unsigned char> bytes) {
  if (!IsBmp(bytes) || bytes.size() < kFileHeaderSize + kInfoHeaderSize) return std::nullopt;
  if (Le32(bytes, kFileHeaderSize) < kInfoHeaderSize) return std::nullopt;
  return TSize{SignedLe32(bytes, kFileHeaderSize + 24), SignedLe32(bytes, kFileHeaderSize + 28)};
}

}  // namespace forms
