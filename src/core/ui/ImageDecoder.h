#pragma once
// Image files (PNG, JPEG, TGA, BMP) to 8-bit RGBA pixels, rows top first. The
// stb/ backend is the one linked in.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Backend.h"

namespace ch {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    static ImageDecoder& get() { return Backend<ImageDecoder>::get(); }
    // False with `error` set to a one-line reason naming the file if it is missing or not an image.
    virtual bool decode(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                        std::string& error) const = 0;
};

}  // namespace ch
