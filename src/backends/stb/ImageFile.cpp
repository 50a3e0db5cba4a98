/*
 * Turns an image file into RGBA bytes with stb_image and registers that decoder as a backend for
 * ImageDecoder. The file is read whole into memory, its header is checked against the texture side
 * limit, and only then are the pixels decoded, so an oversized picture is refused before memory is
 * spent on them. What is registered is a function, and the decoder object behind it is built the
 * first time that function is called.
 */
#include "backends/stb/ImageFile.h"

#include <stb/stb_image.h>

#include <cstring>

#include "core/TextFile.h"
#include "core/ui/ImageDecoder.h"

namespace ch {

bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error) {
    ReadRefusal refusal;
    const auto bytes = readTextFile(path, refusal);
    if (!bytes) {
        error = path + ": cannot read image (" + refusal.why + ")";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    const int size = int(bytes->size());  // at most kContentFileBytes
    int channels = 0;
    // A header that stb_image cannot parse passes through here, so that the full decode below
    // fails and supplies the reason.
    if (stbi_info_from_memory(data, size, &width, &height, &channels) &&
        (width > kTextureSideLimit || height > kTextureSideLimit)) {
        error = path + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                std::to_string(kTextureSideLimit) + " x " + std::to_string(kTextureSideLimit) + " a texture may be";
        return false;
    }
    // The 4 asks for four channels whatever the file holds, so the buffer is width * height * 4
    // bytes; channels still receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = path + ": cannot read image (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

namespace {

class StbImageDecoder : public ImageDecoder {
public:
    bool decode(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                std::string& error) const override {
        return decodeImageFile(path, width, height, rgba, error);
    }
};

ImageDecoder& stb() {
    static StbImageDecoder decoder;
    return decoder;
}

const Backend<ImageDecoder>::Registration reg(&stb);

}  // namespace

}  // namespace ch
