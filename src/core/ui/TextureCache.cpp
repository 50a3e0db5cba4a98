/*
 * Decodes pictures on first request, keeps them under handles counted from 1, and tells the
 * renderer through version numbers when an upload is due. A picture goes through load(), upload
 * and release(), and pixels() decodes it again if it is needed later; a page from create() is
 * changed through edit() and then touch(). A handle is the texture's place in one growing list, so
 * entries must not be removed or reordered.
 */
#include "core/ui/TextureCache.h"

#include <cstdio>

#include "core/ContentPath.h"
#include "core/Engine.h"
#include "core/ui/ImageDecoder.h"

namespace ch {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setContentDir(std::string dir) { contentDir_ = std::move(dir); }

std::string TextureCache::contentDir() const {
    if (!contentDir_.empty()) return contentDir_;
    if (Engine* e = Engine::currentOrNull()) return e->config().contentDir;
    return CRUDEHAUL_SOURCE_CONTENT;
}

uint32_t TextureCache::load(const std::string& name) {
    if (name.empty()) return 0;
    std::string path = contentDir() + "/textures/" + name;
    auto it = byPath_.find(path);
    if (it != byPath_.end()) return it->second;
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    std::string error;
    // The name is checked before any decoding: a refused name fills error, and that skips the
    // decoder below.
    if (contentPath(contentDir(), "textures", name, "", error).empty())
        error = contentDir() + "/textures: bad texture name '" + name + "': " + error;
    if (!error.empty() || !ImageDecoder::get().decode(path, tex->width, tex->height, tex->pixels, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // The failure is kept under the full path, so later calls neither read the disk nor print
        // again.
        byPath_[path] = 0;
        return 0;
    }
    tex->file = path;
    textures_.push_back(std::move(tex));
    ++version_;
    uint32_t h = maxHandle();
    byPath_[path] = h;
    return h;
}

uint32_t TextureCache::create(const std::string& name, int width, int height, bool pixelExact) {
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    tex->width = width;
    tex->height = height;
    tex->pixelExact = pixelExact;
    tex->coverage = true;
    tex->pixels.assign(size_t(width) * size_t(height), 0);
    textures_.push_back(std::move(tex));
    ++version_;
    return maxHandle();
}

const Texture* TextureCache::get(uint32_t handle) const {
    if (handle == 0 || handle > textures_.size()) return nullptr;
    return textures_[handle - 1].get();
}

const Texture* TextureCache::pixels(uint32_t handle) {
    Texture* t = edit(handle);
    if (!t || !t->pixels.empty() || t->file.empty()) return t;
    int w = 0, h = 0;
    std::string error;
    // The size must still match what get() has given out. The version stays as it was, since the
    // picture is the same.
    if (!ImageDecoder::get().decode(t->file, w, h, t->pixels, error) || w != t->width || h != t->height) {
        std::fprintf(stderr, "%s\n", error.empty() ? (t->file + ": changed while the game ran").c_str() : error.c_str());
        t->pixels.clear();
        return nullptr;
    }
    return t;
}

void TextureCache::release(uint32_t handle) {
    Texture* t = edit(handle);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (t && !t->file.empty()) std::vector<uint8_t>().swap(t->pixels);
}

Texture* TextureCache::edit(uint32_t handle) {
    if (handle == 0 || handle > textures_.size()) return nullptr;
    return textures_[handle - 1].get();
}

void TextureCache::touch(uint32_t handle) {
    if (Texture* t = edit(handle)) {
        ++t->version;
        ++version_;
    }
}

}  // namespace ch
