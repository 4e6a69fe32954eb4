/*
 * Maps resolved file paths to textures and reuses one as long as the file's time and size are
 * unchanged. addImage() hands PNGs named by a relative path to ImageDecoder and returns a pending
 * texture at once; other files are decoded before it returns. Each entry holds one reference,
 * released when the entry goes, and callers get a borrowed pointer that they must retain to keep.
 * No lock is taken here, so calls must not overlap.
 */
#include "engine/render/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "render/ImageDecoder.h"
#include "render/PngDecode.h"

namespace engine {
namespace {

ImageCache* g_instance = nullptr;

bool statFile(const std::string& path, long long& mtimeNs, long long& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Nanoseconds can tell apart two writes within the same second: 5 s and 7 ns give 5000000007.
    mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    return true;
}

// The size a PNG file declares, read from its header.
bool pngSize(const std::string& path, int& w, int& h) {
    // A PNG starts with 8 signature bytes, a 4-byte length and "IHDR" at 12, then the width at 16
    // and the height at 20, high byte first: 00 00 02 80 is 640. A side of 0 or above 16384 is
    // refused, and addImage() then goes through loadImage().
    unsigned char head[24];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto big = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               head[at + 3];
    };
    const uint32_t width = big(16), height = big(20);
    if (width == 0 || height == 0 || width > (1u << 14) || height > (1u << 14)) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

ImageCache* ImageCache::getInstance() {
    if (!g_instance) g_instance = new ImageCache();
    return g_instance;
}

void ImageCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

ImageCache::~ImageCache() {
    removeAllImages();
}

Texture* ImageCache::loadImage(const std::string& fullPath) {
    // PNGs through our own reader (straight into ARGB), anything else through SDL_image.
    SDL_Surface* surface = decodePngFile(fullPath);
    if (!surface) surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        logWarn("not an image: %s (%s)", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = Texture::createWithSurface(surface);
    if (!texture) return nullptr;
    texture->setPath(fullPath);
    texture->retain();  // the caller's reference, instead of the pool's
    return texture;
}

Texture* ImageCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    long long mtime = 0, size = 0;
    if (path.empty() || !statFile(path, mtime, size)) {
        // The file is gone or not a regular one, so a texture cached for it earlier is dropped.
        removeImageForFile(path.empty() ? file : path);
        return nullptr;
    }
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        if (it->second.mtimeNs == mtime && it->second.size == size) return it->second.texture;
        // Only the cache's reference goes; whoever retained the old texture keeps the old picture.
        it->second.texture->release();
        entries_.erase(it);
    }
    // The game's own pictures decode on the workers while the caller goes on;
    // files from elsewhere (downloads) are checked whole before they count.
    Texture* texture = nullptr;
    int w = 0, h = 0;
    if (!file.empty() && file[0] != '/' && pngSize(path, w, h)) {
        // A pending texture is given its size before the pixels exist, hence the header read
        // above.
        texture = Texture::createPending(w, h, ImageDecoder::instance().decode(path));
        if (texture) {
            texture->setPath(path);
            texture->retain();
        }
    } else {
        texture = loadImage(path);
    }
    // Failures are not cached, so the next call tries the file again.
    if (!texture) return nullptr;
    entries_[path] = Entry{texture, mtime, size};
    return texture;
}

void ImageCache::removeImageForFile(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // A deleted file may no longer resolve, so the name as given serves as the key; that matches
    // when the caller passes the full path.
    if (path.empty()) path = file;
    auto it = entries_.find(path);
    if (it == entries_.end()) return;
    it->second.texture->release();
    entries_.erase(it);
}

void ImageCache::removeAllImages() {
    for (auto& e : entries_) e.second.texture->release();
    entries_.clear();
}

}  // namespace engine

namespace engine {

size_t ImageCache::removeUnusedImages() {
    size_t dropped = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A count of 1 is the cache's own reference, so nobody else has retained the texture.
        if (it->second.texture->getReferenceCount() == 1) {
            it->second.texture->release();
            it = entries_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace engine

namespace engine {

// Frees pixels but keeps entries and textures, so pointers held elsewhere stay valid. The texture
// and the caller's test must both agree.
size_t ImageCache::releaseIdlePixels(const std::function<bool(const Texture&)>& idle) {
    size_t released = 0;
    for (auto& e : entries_) {
        Texture* t = e.second.texture;
        if (t->canReleasePixels() && idle(*t)) {
            t->releasePixels();
            ++released;
        }
    }
    return released;
}

}  // namespace engine
