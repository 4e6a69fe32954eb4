#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Texture;

// Decoded images by full path. A file that changed on disk since it was
// loaded (other modification time or size) is decoded again, so a picture
// downloaded over an older one never shows stale.
class ImageCache {
public:
    static ImageCache* getInstance();
    static void destroyInstance();

    // A resource name (looked up through the search paths) or an absolute
    // path. Null when the file is missing or not a decodable image; the
    // cache keeps its own reference to what it returns. A resource that is a
    // PNG comes back at once with its size and decodes on a worker thread;
    // its pixels are there whenever they are asked for (Texture waits), and
    // one whose body turns out broken shows transparent. Files named by
    // their full path (downloads) are decoded whole before they count.
    Texture* addImage(const std::string& file);
    // Decodes without caching; the caller owns the returned reference.
    static Texture* loadImage(const std::string& fullPath);

    void removeImageForFile(const std::string& file);
    // Drops every image that nothing but the cache holds; the count dropped.
    size_t removeUnusedImages();
    // Lets go of the decoded pixels of every picture for which `idle` says so
    // (see Texture::releasePixels); the count let go.
    size_t releaseIdlePixels(const std::function<bool(const Texture&)>& idle);
    void removeAllImages();
    size_t getImageCount() const { return entries_.size(); }

private:
    ImageCache() = default;
    ~ImageCache();

    struct Entry {
        Texture* texture = nullptr;
        long long mtimeNs = 0;
        long long size = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
