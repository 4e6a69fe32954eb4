#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Surface;

namespace engine {

// One picture being decoded on a worker thread.
struct DecodedImage {
    std::string path;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;               // guarded by mutex
    SDL_Surface* surface = nullptr;  // ARGB8888; null when the file did not decode
    bool opaque = false;
    ~DecodedImage();
    // Blocks until the worker is through, then hands over the surface (once).
    SDL_Surface* take(bool& opaque);
    bool isDone();
};

// Decodes pictures on a few worker threads, so that a screen's large images
// decode side by side and off the frame.
class ImageDecoder {
public:
    static ImageDecoder& instance();
    std::shared_ptr<DecodedImage> decode(const std::string& path);
    // Pictures asked for and not yet decoded.
    size_t pendingCount() const;
    // Blocks until every picture asked for is decoded.
    void waitIdle();

    ~ImageDecoder();

private:
    ImageDecoder();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
