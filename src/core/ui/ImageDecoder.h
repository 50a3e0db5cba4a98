#pragma once
// Image files (PNG, JPEG, TGA, BMP) to 8-bit RGBA pixels, rows top first. The
// stb/ backend is the one linked in.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Backend.h"

namespace ch {

// The widest and tallest texture content may hold (the game's largest is 1280
// x 154), and the most a phone's GPU is sure to take: checked from the file's
// header before a pixel is decoded, so a small file cannot ask for gigabytes.
constexpr int kTextureSideLimit = 4096;

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    static ImageDecoder& get() { return Backend<ImageDecoder>::get(); }
    // False with `error` set to a one-line reason naming the file if it is missing, not an image,
    // or wider or taller than kTextureSideLimit.
    virtual bool decode(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                        std::string& error) const = 0;
};

}  // namespace ch
