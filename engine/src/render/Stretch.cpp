#include "engine/render/Stretch.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Weights are 7-bit, as SDL's are: a horizontal sum of two taps stays within
// 15 bits, so a source pixel's four channels ride in the 16-bit lanes of one
// 64-bit word through the horizontal pass.
constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// Below this many output pixels, waking the workers costs more than it saves.
constexpr long kPooledMinPixels = 1L << 16;
constexpr int kMaxWorkers = 4;

struct Tap {
    uint32_t i0, i1;  // source pixels to either side
    uint32_t w0, w1;  // their weights, summing to kWeightOne
};

// Sample positions in 16.16 fixed point from a truncated step, half a step in
// from the first pixel's centre, clamped to the edge pixels.
std::vector<Tap> taps(int start, int srcLen, int dstLen) {
    std::vector<Tap> out(static_cast<size_t>(dstLen));
    const int64_t step = (static_cast<int64_t>(srcLen) << 16) / dstLen;
    int64_t pos = step / 2 - 0x8000;
    for (int d = 0; d < dstLen; ++d, pos += step) {
        const int64_t p = std::max<int64_t>(pos, 0);
        const int i = std::min(static_cast<int>(p >> 16), srcLen - 1);
        const uint32_t w = static_cast<uint32_t>(p & 0xFFFF) >> (16 - kWeightBits);
        out[d] = {static_cast<uint32_t>(start + i), static_cast<uint32_t>(start + std::min(i + 1, srcLen - 1)),
                  kWeightOne - w, w};
    }
    return out;
}

// ARGB in a word as four 16-bit lanes: B, R, G, A from the bottom.
inline uint64_t spread(uint32_t p) {
    return (p & 0x00FF00FFu) | (static_cast<uint64_t>(p & 0xFF00FF00u) << 24);
}

void horizontal(const uint32_t* row, const Tap* tx, int w, uint64_t* out) {
    for (int x = 0; x < w; ++x) {
        const Tap& t = tx[x];
        out[x] = spread(row[t.i0]) * t.w0 + spread(row[t.i1]) * t.w1;
    }
}

// The vertical sum needs 22 bits a channel, so each word splits into two with
// 32-bit lanes (B and G, R and A); the 14-bit shift truncates as SDL does.
void vertical(const uint64_t* top, const uint64_t* bottom, uint32_t wt, uint32_t wb, int w, uint32_t* out) {
    constexpr uint64_t kLanes = 0x0000FFFF0000FFFFull;
    constexpr uint64_t kBytes = 0x000000FF000000FFull;
    constexpr int kShift = 2 * kWeightBits;
    for (int x = 0; x < w; ++x) {
        const uint64_t t = top[x], b = bottom[x];
        const uint64_t bg = (((t & kLanes) * wt + (b & kLanes) * wb) >> kShift) & kBytes;
        const uint64_t ra = ((((t >> 16) & kLanes) * wt + ((b >> 16) & kLanes) * wb) >> kShift) & kBytes;
        out[x] = static_cast<uint32_t>(bg | (bg >> 24) | (ra << 16) | (ra >> 8));
    }
}

struct Job {
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int width;
    std::vector<Tap> tx, ty;
};

// Output rows [y0, y1). The two horizontally filtered source rows in use are
// kept, so a row shared by neighbouring output rows is filtered once.
void stretchRows(const Job& job, int y0, int y1) {
    const size_t w = static_cast<size_t>(job.width);
    std::vector<uint64_t> buf(2 * w);
    uint64_t* slot[2] = {buf.data(), buf.data() + w};
    int64_t held[2] = {-1, -1};
    auto fetch = [&](uint32_t row, int64_t keep) -> const uint64_t* {
        for (int s = 0; s < 2; ++s)
            if (held[s] == row) return slot[s];
        const int s = held[0] == keep ? 1 : 0;
        horizontal(reinterpret_cast<const uint32_t*>(job.src + static_cast<size_t>(row) * job.srcPitch),
                   job.tx.data(), job.width, slot[s]);
        held[s] = row;
        return slot[s];
    };
    for (int y = y0; y < y1; ++y) {
        const Tap& t = job.ty[y];
        const uint64_t* top = fetch(t.i0, t.i1);
        const uint64_t* bottom = fetch(t.i1, t.i0);
        vertical(top, bottom, t.w0, t.w1, job.width,
                 reinterpret_cast<uint32_t*>(job.dst + static_cast<size_t>(y) * job.dstPitch));
    }
}

bool usable(const SDL_Surface* src, const SDL_Rect& r, const SDL_Surface* dst) {
    if (!src || !dst || src == dst || !src->pixels || !dst->pixels) return false;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || dst->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
    if (r.w <= 0 || r.h <= 0 || dst->w <= 0 || dst->h <= 0) return false;
    return r.x >= 0 && r.y >= 0 && r.x <= src->w - r.w && r.y <= src->h - r.h;
}

// Same size: a plain copy of the rectangle's rows.
bool copyRows(const SDL_Surface* src, const SDL_Rect& r, SDL_Surface* dst) {
    const auto* from = static_cast<const uint8_t*>(src->pixels) + static_cast<size_t>(r.y) * src->pitch +
                       static_cast<size_t>(r.x) * 4;
    auto* to = static_cast<uint8_t*>(dst->pixels);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(to + static_cast<size_t>(y) * dst->pitch, from + static_cast<size_t>(y) * src->pitch,
                    static_cast<size_t>(r.w) * 4);
    return true;
}

Job makeJob(const SDL_Surface* src, const SDL_Rect& r, SDL_Surface* dst) {
    Job job;
    job.src = static_cast<const uint8_t*>(src->pixels);
    job.srcPitch = src->pitch;
    job.dst = static_cast<uint8_t*>(dst->pixels);
    job.dstPitch = dst->pitch;
    job.width = dst->w;
    job.tx = taps(r.x, r.w, dst->w);
    job.ty = taps(r.y, r.h, dst->h);
    return job;
}

// A few threads that share the chunks of one job at a time with the caller.
class StretchPool {
public:
    static StretchPool& instance() {
        static StretchPool pool;
        return pool;
    }

    int workers() const { return static_cast<int>(threads_.size()); }

    // Runs fn(0) .. fn(chunks - 1) and returns when all are done.
    void run(int chunks, const std::function<void(int)>& fn) {
        std::lock_guard<std::mutex> one(submit_);
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &fn;
        chunks_ = chunks;
        next_ = 0;
        pending_ = chunks;
        ++generation_;
        wake_.notify_all();
        work(lock);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

    ~StretchPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    StretchPool() {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        const int n = std::clamp(cores - 1, 0, kMaxWorkers);
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
    }

    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        uint64_t seen = 0;
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            work(lock);
        }
    }

    // Takes chunks until none are left; `lock` is held between chunks.
    void work(std::unique_lock<std::mutex>& lock) {
        while (job_ && next_ < chunks_) {
            const int chunk = next_++;
            const std::function<void(int)>& fn = *job_;
            lock.unlock();
            fn(chunk);
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    std::mutex submit_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int chunks_ = 0, next_ = 0, pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

bool stretchBilinear(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst) {
    if (!usable(src, srcRect, dst)) return false;
    if (srcRect.w == dst->w && srcRect.h == dst->h) return copyRows(src, srcRect, dst);
    const Job job = makeJob(src, srcRect, dst);
    stretchRows(job, 0, dst->h);
    return true;
}

bool stretchBilinearPooled(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst) {
    if (!usable(src, srcRect, dst)) return false;
    if (static_cast<long>(dst->w) * dst->h < kPooledMinPixels || (srcRect.w == dst->w && srcRect.h == dst->h))
        return stretchBilinear(src, srcRect, dst);
    StretchPool& pool = StretchPool::instance();
    if (pool.workers() == 0) return stretchBilinear(src, srcRect, dst);
    const Job job = makeJob(src, srcRect, dst);
    // Two chunks a thread, so one that wakes late does not hold up the rest.
    const int chunks = std::min(2 * (pool.workers() + 1), dst->h);
    pool.run(chunks, [&](int c) {
        stretchRows(job, static_cast<int>(static_cast<int64_t>(dst->h) * c / chunks),
                    static_cast<int>(static_cast<int64_t>(dst->h) * (c + 1) / chunks));
    });
    return true;
}

}  // namespace engine
