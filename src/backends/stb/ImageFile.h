#pragma once
// Decodes an image file (PNG, JPEG, TGA, BMP) to 8-bit RGBA, rows top first.
#include "backends/stb/Layer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ch {

// False with `error` set to a one-line reason if the file is missing or not an image.
bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);

}  // namespace ch
