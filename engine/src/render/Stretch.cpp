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

// Weights are 7-bit, as SDL's are; a pixel is the sum of its four taps'
// weight products (14 bits) shifted down, truncating. Rows are worked on as
// plain arrays of channels in memory order (the channels never mix), in 16-bit
// arithmetic, which the compiler turns into vector code (engine/CMakeLists.txt
// asks GCC to weigh that at -O2 too); the picked columns are gathered with
// plain loads in between.
constexpr int kWeightBits = 7;

// Below this many output pixels, waking the workers costs more than it saves.
constexpr long kPooledMinPixels = 1L << 16;
constexpr int kMaxWorkers = 4;

struct Tap {
    uint32_t i;  // source pixel before the sample; the one after is i + 1
    uint32_t w;  // weight of the one after
};

// Sample positions in 16.16 fixed point from a truncated step, half a step in
// from the first pixel's centre, clamped to the edge pixels.
std::vector<Tap> taps(int srcLen, int dstLen) {
    std::vector<Tap> out(static_cast<size_t>(dstLen));
    const int64_t step = (static_cast<int64_t>(srcLen) << 16) / dstLen;
    int64_t pos = step / 2 - 0x8000;
    for (int d = 0; d < dstLen; ++d, pos += step) {
        const int64_t p = std::max<int64_t>(pos, 0);
        const int i = static_cast<int>(p >> 16);
        if (i >= srcLen - 1)
            out[d] = {static_cast<uint32_t>(srcLen - 1), 0};
        else
            out[d] = {static_cast<uint32_t>(i), static_cast<uint32_t>(p & 0xFFFF) >> (16 - kWeightBits)};
    }
    return out;
}

// One channel of two source rows blended: 128 t + (b - t) w, at most 32640.
// Exact in 16 bits even where the difference wraps, as the sum fits.
inline uint16_t blendRow(uint16_t t, uint16_t b, uint16_t w) {
    return static_cast<uint16_t>(static_cast<uint16_t>(t << kWeightBits) + static_cast<uint16_t>(b - t) * w);
}

void blendRows(const uint8_t* __restrict top, const uint8_t* __restrict bottom, uint16_t w,
               uint16_t* __restrict out, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = blendRow(top[k], bottom[k], w);
}

// (128 a + (b - a) w) >> 14 without leaving 16 bits: a + floor((b - a) w / 128)
// comes from the high half of (b - a + 32768) (w << 9), less the 256 w that the
// offset added; `w9` holds w << 9 for each channel.
inline uint8_t blendColumn(uint16_t a, uint16_t b, uint16_t w9) {
    const uint16_t d = static_cast<uint16_t>(b - a + 0x8000u);
    const uint16_t high = static_cast<uint16_t>((static_cast<uint32_t>(d) * w9) >> 16);
    return static_cast<uint8_t>(static_cast<uint16_t>(a + high - (w9 >> 1)) >> kWeightBits);
}

void blendColumns(const uint16_t* __restrict a, const uint16_t* __restrict b, const uint16_t* __restrict w9,
                  uint8_t* __restrict out, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = blendColumn(a[k], b[k], w9[k]);
}

struct Job {
    const uint8_t* src;  // the rectangle's top left pixel
    int srcPitch;
    int srcWidth;
    uint8_t* dst;
    int dstPitch;
    int width;
    std::vector<uint32_t> column;  // source pixel before each output column
    std::vector<uint16_t> weight;  // w << 9 for each output channel
    std::vector<Tap> ty;
};

// Each output pixel's two source pixels, four channels in a word. Four at a
// time, so the loads are issued ahead of the stores that wait on them; kept
// scalar, as vector code would emulate the scattered loads one lane at a time
// (three times slower here).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void gather(const uint64_t* pixels, const uint32_t* column, int width, uint64_t* left, uint64_t* right) {
    auto pick = [pixels](uint32_t i) {
        uint64_t p;
        std::memcpy(&p, &pixels[i], 8);
        return p;
    };
    int x = 0;
#if defined(__clang__)
#pragma clang loop vectorize(disable)
#endif
    for (; x + 4 <= width; x += 4) {
        const uint32_t i0 = column[x], i1 = column[x + 1], i2 = column[x + 2], i3 = column[x + 3];
        const uint64_t l0 = pick(i0), l1 = pick(i1), l2 = pick(i2), l3 = pick(i3);
        const uint64_t r0 = pick(i0 + 1), r1 = pick(i1 + 1), r2 = pick(i2 + 1), r3 = pick(i3 + 1);
        left[x] = l0, left[x + 1] = l1, left[x + 2] = l2, left[x + 3] = l3;
        right[x] = r0, right[x + 1] = r1, right[x + 2] = r2, right[x + 3] = r3;
    }
    for (; x < width; ++x) left[x] = pick(column[x]), right[x] = pick(column[x] + 1);
}

// Output rows [y0, y1): the two source rows blended over the rectangle's width,
// the two columns of each output pixel gathered, and those blended.
void stretchRows(const Job& job, int y0, int y1) {
    const size_t n = static_cast<size_t>(job.srcWidth) * 4, m = static_cast<size_t>(job.width) * 4;
    // One pixel to spare: the far edge's columns read past the last pixel, with weight 0.
    std::vector<uint16_t> rows(n + 4), left(m), right(m);
    uint64_t* gatheredLeft = reinterpret_cast<uint64_t*>(left.data());
    uint64_t* gatheredRight = reinterpret_cast<uint64_t*>(right.data());
    for (int y = y0; y < y1; ++y) {
        const Tap& t = job.ty[y];
        const uint8_t* top = job.src + static_cast<size_t>(t.i) * job.srcPitch;
        blendRows(top, t.w ? top + job.srcPitch : top, static_cast<uint16_t>(t.w), rows.data(), n);
        gather(reinterpret_cast<const uint64_t*>(rows.data()), job.column.data(), job.width, gatheredLeft,
               gatheredRight);
        blendColumns(left.data(), right.data(), job.weight.data(),
                     job.dst + static_cast<size_t>(y) * job.dstPitch, m);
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
    job.src = static_cast<const uint8_t*>(src->pixels) + static_cast<size_t>(r.y) * src->pitch +
              static_cast<size_t>(r.x) * 4;
    job.srcPitch = src->pitch;
    job.srcWidth = r.w;
    job.dst = static_cast<uint8_t*>(dst->pixels);
    job.dstPitch = dst->pitch;
    job.width = dst->w;
    const std::vector<Tap> tx = taps(r.w, dst->w);
    job.column.resize(tx.size());
    job.weight.resize(tx.size() * 4);
    for (size_t x = 0; x < tx.size(); ++x) {
        job.column[x] = tx[x].i;
        std::fill_n(&job.weight[4 * x], 4, static_cast<uint16_t>(tx[x].w << 9));
    }
    job.ty = taps(r.h, dst->h);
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
