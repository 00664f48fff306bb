// A picture file (BMP or ICO) read and decoded for the helpers that look for the program's
// pictures on the screen; a file that cannot be read says why on stderr.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/picture_decoder.h"

inline bool LoadPicture(const char* path, forms::TPixels& out) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  std::string error;
  if (!forms::DecodePicture(bytes, out, error)) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}
