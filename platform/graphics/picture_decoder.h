// Decoding of the picture files the program embeds: BMP bitmaps and ICO icons.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/pixels.h"

namespace forms {

// Decodes a BMP (uncompressed, 1/4/8/24/32 bits per pixel, either row order) or the first
// image of an ICO (DIB form with its AND mask). Opaque pixels get alpha 255; pixels the mask
// removes become 0 (transparent black). On failure returns false, leaves `out` empty and says
// why in `error`.
bool DecodePicture(std::span<const unsigned char> bytes, TPixels& out, std::string& error);

// The horizontal (cx) and vertical (cy) resolution a BMP records; nullopt if `bytes` is not a
// BMP with a complete info header.
std::optional<TSize> BmpPixelsPerMetre(std::span<const unsigned char> bytes);

}  // namespace forms
