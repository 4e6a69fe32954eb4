/*
 * Decodes PNG files on a few worker threads. decode() queues a job and returns a shared
 * DecodedImage at once; a worker fills it, and take() waits for the result and hands over the
 * surface. Impl's mutex guards the queue, the count and the stop flag, while each job has its own
 * mutex for its result, and work() never holds both.
 */
#include "render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "render/PngDecode.h"

namespace engine {

// Frees a result that nobody took; take() leaves surface null.
DecodedImage::~DecodedImage() {
    if (surface) SDL_FreeSurface(surface);
}

bool DecodedImage::isDone() {
    std::lock_guard<std::mutex> lock(mutex);
    return done;
}

// Blocks until a worker is done with the job. The surface then belongs to the caller; a second
// call gets null, as does a failed decode.
SDL_Surface* DecodedImage::take(bool& isOpaque) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return done; });
    SDL_Surface* s = surface;
    surface = nullptr;
    isOpaque = opaque;
    return s;
}

struct ImageDecoder::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::shared_ptr<DecodedImage>> queue;
    size_t unfinished = 0;  // queued or being decoded
    bool stopping = false;
    std::vector<std::thread> workers;

    void work() {
        for (;;) {
            std::shared_ptr<DecodedImage> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Runs with no lock held, so workers decode side by side. A failure gives null and is
            // still marked done below, or take() would wait for ever.
            SDL_Surface* s = decodePngFile(job->path);
            const bool opaque = s && Texture::isFullyOpaque(s);
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                job->surface = s;
                job->opaque = opaque;
                job->done = true;
            }
            job->finished.notify_all();
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Counted down only after the result is published, so when waitIdle() sees zero,
                // take() on the finished jobs no longer has to wait for decoding.
                --unfinished;
            }
            idle.notify_all();
        }
    }
};

ImageDecoder& ImageDecoder::instance() {
    static ImageDecoder decoder;
    return decoder;
}

ImageDecoder::ImageDecoder() : impl_(new Impl()) {
    // Loads the codecs here, on one thread, before any worker decodes.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0, so at least 2 is assumed: 0 to 2 cores give 1 worker, 4
    // give 3, and 8 reach the limit of 4.
    const unsigned count = std::min(4u, cores - 1);
    for (unsigned i = 0; i < count; ++i) impl_->workers.emplace_back([this] { impl_->work(); });
}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    // The workers finish what is queued before they stop.
    for (auto& t : impl_->workers) t.join();
}

std::shared_ptr<DecodedImage> ImageDecoder::decode(const std::string& path) {
    // Shared by the queue and the caller, so either may let go first.
    auto job = std::make_shared<DecodedImage>();
    job->path = path;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->queue.push_back(job);
        ++impl_->unfinished;
    }
    impl_->wake.notify_one();
    return job;
}

size_t ImageDecoder::pendingCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->unfinished;
}

void ImageDecoder::waitIdle() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idle.wait(lock, [this] { return impl_->unfinished == 0; });
}

}  // namespace engine
