#pragma once
// Writes 8-bit RGBA pixels, rows top first, as a PNG file.
#include "backends/stb/Layer.h"

#include <cstdint>
#include <string>

namespace ch {

// A file is written beside `path` and renamed over it, so a failed write (a
// full disk) leaves no half a picture and an older file as it was; a device or
// pipe (/dev/stdout) is written as it is. False with `error` set to one line
// naming the file and the reason.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, int strideBytes,
                  std::string& error);

}  // namespace ch
