#include "backends/stb/ImageFile.h"

#include <stb/stb_image.h>

#include <cstring>

#include "core/ui/ImageDecoder.h"

namespace ch {

bool decodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path + ": cannot read image (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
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
