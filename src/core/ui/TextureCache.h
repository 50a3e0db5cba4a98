#pragma once
// Every texture the UI draws, kept as CPU-side pixels under a uint32
// handle. The renderer owns the GPU copies: it looks handles up here and
// uploads a texture again whenever its version changes.
//
// For the renderer:
//   - Handles run 1..maxHandle() and are never reused; 0 means "no texture"
//     (a UIQuad with texture 0 is plain colour).
//   - get(h) gives width, height and `pixels`: width*height*4 bytes of RGBA,
//     8 bits per channel, straight (not premultiplied) alpha; or, for a
//     `coverage` texture (font pages), width*height bytes of alpha over
//     white, a quarter of the memory here and in the driver. Row 0 is the TOP
//     row of the picture. Upload row 0 first and sample with uv (0,0) =
//     top-left, which is how UIQuad::uvMin/uvMax are given.
//   - `version` goes up every time the pixels or the size change; keep the
//     version you uploaded and upload again when it differs. version() of the
//     cache itself goes up with any change, so an unchanged cache can be
//     skipped without a scan.
//   - `pixelExact` textures (font pages) are drawn at one texel per pixel:
//     sample them with GL_NEAREST (GL_LINEAR also works, glyph quads are
//     pixel-aligned). Others are pictures: GL_LINEAR, clamp to edge.
//   - A texture with `pixels` empty (a file that failed to load) is never handed
//     out by load(); the renderer will not see it in a quad.
//   - Once uploaded, call release(h): a picture read from a file lets go of
//     its pixels (the driver holds its own copy; these were a good part of a
//     level's heap). get(h) then has the size and version but no pixels;
//     pixels(h) reads the file again for a renderer that needs them later.
//
// For the UI: load(name) reads content/textures/<name> once (PNG and the
// other formats stb_image reads); create() makes a blank texture the caller
// fills (font atlas pages), edit() + touch() change it.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ch {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA (straight alpha) or coverage bytes, top row first
    uint64_t version = 1;         // bumped on every change
    bool pixelExact = false;      // drawn 1:1 (font pages)
    bool coverage = false;        // one byte a texel: the alpha of white (font pages)
    std::string file;             // where a picture read by load() came from; empty for create()
};

class TextureCache {
public:
    static TextureCache& instance();

    // Folder holding textures/. Unset, it is the running engine's content
    // folder (or the source tree's content when no engine runs).
    void setContentDir(std::string dir);
    std::string contentDir() const;

    // Handle of content/textures/<name>, decoded on first use. 0 if it cannot
    // be read; that is said once on standard error naming the file.
    uint32_t load(const std::string& name);
    // A new blank coverage texture (transparent white) of the given size.
    uint32_t create(const std::string& name, int width, int height, bool pixelExact);
    const Texture* get(uint32_t handle) const;
    // get() with the pixels there: a released picture is read from its file
    // again. Null when there is no such texture or its file cannot be read now.
    const Texture* pixels(uint32_t handle);
    // The renderer holds the texture now: a picture read from a file drops its
    // pixels (textures made with create() keep theirs, they are edited in place).
    void release(uint32_t handle);
    // Write access to the pixels; call touch() when done so the renderer uploads them.
    Texture* edit(uint32_t handle);
    void touch(uint32_t handle);

    uint32_t maxHandle() const { return uint32_t(textures_.size()); }
    uint64_t version() const { return version_; }

private:
    std::string contentDir_;
    std::vector<std::unique_ptr<Texture>> textures_;  // handle h at index h-1
    std::map<std::string, uint32_t, std::less<>> byPath_;  // 0 remembers a failed load
    uint64_t version_ = 1;
};

}  // namespace ch
