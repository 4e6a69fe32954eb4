#include "engine/render/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>


#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "render/ImageDecoder.h"
#include "render/ImageHeader.h"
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

// The size a PNG file declares, when it is one within the bound.
bool pngSize(const std::string& path, int& w, int& h) {
    const ImageHeader header = readImageHeader(path);
    if (header.kind != ImageKind::Png || !header.withinBound()) return false;
    w = header.width;
    h = header.height;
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
    // PNGs through our own reader (straight into ARGB), JPEG and WebP through
    // SDL_image, and only when the header's size is within the bound: its
    // decoders allocate the declared size before they read the data.
    SDL_Surface* surface = nullptr;
    const ImageHeader header = readImageHeader(fullPath);
    if (header.kind == ImageKind::Png)
        surface = decodePngFile(fullPath);
    else if (header.kind != ImageKind::Unknown && header.withinBound())
        surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        logWarn("not an image, or larger than %d pixels a side: %s", kMaxImageSide, fullPath.c_str());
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
