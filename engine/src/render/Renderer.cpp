/*
 * Draws scenes to a window through SDL or into an offscreen ARGB surface. Both ways share the
 * mapping from world points to pixels, the clip stack and the cache of stretched copies.
 * Offscreen, pictures and rectangles are recorded as Ops and drawn later by runOps, which can
 * leave out what is covered or what the last frame already drew; polygons and lines go to SDL,
 * after the ops recorded before them. A renderer that holds while decoding limits the stretching
 * done in a frame, and does not show a frame for which a picture was not ready.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Stretch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/ImageDecoder.h"

namespace engine {
namespace {

// Renderers join this list in the constructor and leave it in the destructor, which is how
// forgetTexture reaches their caches. As a local static it exists from the first call on, whatever
// the order of static initialisation.
std::vector<Renderer*>& liveRenderers() {
    static std::vector<Renderer*> list;
    return list;
}

// Stretched copies for the software renderer: SDL's scaled blits are nearest
// neighbour and slow, so each texture is stretched once (bilinear) to the
// pixel size it is drawn at and then copied 1:1.
constexpr size_t kScaledBudgetBytes = size_t(192) << 20;
// A texture keeps a few copies (a sprite that scales makes a new one each
// frame); small ones more, since a nine-slice picture alone needs nine and
// cells drawn at rounded sizes a few each.
constexpr size_t kScaledPerTexture = 4;
// Beyond four copies a texture may go on up to 32, as long as they and the new one fit in 4 MiB
// together. At 200 x 200 a copy takes 160,000 bytes, so 26 fit, and making one more drops the
// least recently used.
constexpr size_t kSmallCopiesPerTexture = 32;
constexpr size_t kSmallCopiesBytes = size_t(4) << 20;

// Identifies one stretched copy: the texture, the part taken from it, the pixel size drawn and the
// flips baked in. Colour, opacity and blend mode are left out because they are applied when the
// copy is drawn, so a picture that fades keeps using one copy.
struct ScaledKey {
    uint64_t serial;
    int sx, sy, sw, sh, w, h;
    bool fx, fy;
    bool operator==(const ScaledKey& o) const {
        return serial == o.serial && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && w == o.w &&
               h == o.h && fx == o.fx && fy == o.fy;
    }
};

struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
        size_t h = std::hash<uint64_t>()(k.serial);
        // The two flips share one value from 0 to 3. Multiplying before each mix makes the order
        // of the fields count, so that swapped widths and heights do not simply cancel out.
        for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, int(k.fx) | int(k.fy) << 1})
            h = h * 1000003u ^ std::hash<int>()(v);
        return h;
    }
};

// Mirrors a copy in place. Pixels are reversed as whole 32-bit words, which keeps the channels
// inside them in order; rows are swapped through one spare row, and the middle row of an odd
// height stays put.
void flipSurface(SDL_Surface* s, bool fx, bool fy) {
    auto* base = static_cast<uint8_t*>(s->pixels);
    if (fx) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * s->pitch);
            std::reverse(row, row + s->w);
        }
    }
    if (fy) {
        std::vector<uint8_t> tmp(static_cast<size_t>(s->w) * 4);
        for (int y = 0; y < s->h / 2; ++y) {
            uint8_t* a = base + static_cast<size_t>(y) * s->pitch;
            uint8_t* b = base + static_cast<size_t>(s->h - 1 - y) * s->pitch;
            std::copy(a, a + tmp.size(), tmp.data());
            std::copy(b, b + tmp.size(), a);
            std::copy(tmp.begin(), tmp.end(), b);
        }
    }
}

// Runs of one kind along each row of a stretched copy, kept with it (in the
// surface's user data): clear pixels are skipped, opaque ones copied whole,
// only the others blended. Panels are mostly opaque inside and clear around.
struct RowRuns {
    enum Kind : uint8_t { Clear, Opaque, Mixed };
    struct Run {
        uint16_t start, length;
        Kind kind;
    };
    std::vector<uint32_t> rowFirst;  // per row, its first run; one more at the end
    std::vector<Run> runs;
};

// What a stretched copy carries in its user data: its runs, and the mapping
// that holds its pixels when it has one of its own.
struct CopyInfo {
    RowRuns runs;  // none yet while rowFirst is empty
    void* mapping = nullptr;
    size_t mappingBytes = 0;
};

// A 512 x 512 copy is exactly this size and already gets its own mapping; 512 x 511 still comes
// from SDL's allocator.
constexpr size_t kOwnMappingBytes = size_t(1) << 20;

// A new ARGB surface of w x h whose pixels the caller writes whole. Large ones
// get fresh pages of their own, left unwritten: the stretch's threads touch
// them first, side by side, instead of one thread clearing them beforehand.
SDL_Surface* newCopySurface(int w, int h) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes < kOwnMappingBytes)
        return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) return nullptr;
    // SDL does not take ownership of pixels passed in this way. The mapping is therefore noted in
    // the CopyInfo, and the surface must be released with freeCopy, not with SDL_FreeSurface
    // alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    auto* info = s ? new (std::nothrow) CopyInfo() : nullptr;
    if (!info) {
        if (s) SDL_FreeSurface(s);
        munmap(pixels, bytes);
        return nullptr;
    }
    info->mapping = pixels;
    info->mappingBytes = bytes;
    s->userdata = info;
    return s;
}

// Frees both kinds of copy; a small one that never got runs has no CopyInfo. The surface goes
// first, then the pages under it, then the record that holds their address and length.
void freeCopy(SDL_Surface* s) {
    auto* info = static_cast<CopyInfo*>(s->userdata);
    s->userdata = nullptr;
    SDL_FreeSurface(s);
    if (!info) return;
    if (info->mapping) munmap(info->mapping, info->mappingBytes);
    delete info;
}

// Must run when the pixels are final, flips included, because runOps goes by the runs and not by
// the alpha it finds. A row with alphas 0, 0, 255, 255, 128 gives two runs: Opaque at 2 with
// length 2, and Mixed at 4 with length 1. A copy left without runs still draws, pixel by pixel.
void attachRuns(SDL_Surface* s) {
    // Runs hold start and length in 16 bits, so a wider copy goes without them.
    if (s->w > 0xffff) return;
    auto* info = static_cast<CopyInfo*>(s->userdata);
    if (!info) {
        info = new (std::nothrow) CopyInfo();
        if (!info) return;
        s->userdata = info;
    }
    RowRuns* rr = &info->runs;
    rr->rowFirst.reserve(static_cast<size_t>(s->h) + 1);
    for (int y = 0; y < s->h; ++y) {
        rr->rowFirst.push_back(static_cast<uint32_t>(rr->runs.size()));
        const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          static_cast<size_t>(y) * s->pitch);
        const auto kindAt = [p](int x) {
            const uint32_t a = p[x] >> 24;
            return a == 0 ? RowRuns::Clear : a == 255 ? RowRuns::Opaque : RowRuns::Mixed;
        };
        int x = 0;
        while (x < s->w) {
            const RowRuns::Kind kind = kindAt(x);
            int end = x + 1;
            while (end < s->w && kindAt(end) == kind) ++end;
            if (kind != RowRuns::Clear)
                rr->runs.push_back(RowRuns::Run{uint16_t(x), uint16_t(end - x), kind});
            x = end;
        }
    }
    // Closes the last row: row y owns the runs from rowFirst[y] up to, but not including,
    // rowFirst[y + 1], and this entry makes that hold for the bottom row too.
    rr->rowFirst.push_back(static_cast<uint32_t>(rr->runs.size()));
}

// A new ARGB surface with `src` of the texture stretched to w x h and flipped.
SDL_Surface* stretched(SDL_Surface* surface, const SDL_Rect& src, int w, int h, bool fx, bool fy) {
    SDL_Surface* out = newCopySurface(w, h);
    if (!out) return nullptr;
    SDL_Rect s = src;
    if (s.w == w && s.h == h) {
        // Blending is off for the copy, since the new surface must receive the source's alpha as
        // it is and not the source mixed over its own empty pixels.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, &s, out, nullptr);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    } else if (!stretchBilinearPooled(surface, s, out) &&
               SDL_SoftStretchLinear(surface, &s, out, nullptr) != 0) {
        // Reached when both smooth stretches refused the surface; the plain scaled blit needs
        // blending off for the same reason as the 1:1 copy.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(surface, &s, out, nullptr);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    }
    if (fx || fy) flipSurface(out, fx, fy);
    return out;
}

struct Rgba {
    float r, g, b, a;
};

// Gives the multiplier of each channel for one side of a blend, with s the source and d the
// target, both from 0 to 1. With s.a = 0.25, SrcAlpha gives 0.25 and OneMinusSrcAlpha 0.75. A
// value that matches no case counts as One.
Rgba factor(BlendFactor f, const Rgba& s, const Rgba& d) {
    switch (f) {
        case BlendFactor::Zero:
            return {0, 0, 0, 0};
        case BlendFactor::One:
            return {1, 1, 1, 1};
        case BlendFactor::SrcColor:
            return s;
        case BlendFactor::OneMinusSrcColor:
            return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
        case BlendFactor::SrcAlpha:
            return {s.a, s.a, s.a, s.a};
        case BlendFactor::OneMinusSrcAlpha:
            return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
        case BlendFactor::DstAlpha:
            return {d.a, d.a, d.a, d.a};
        case BlendFactor::OneMinusDstAlpha:
            return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
        case BlendFactor::DstColor:
            return d;
        case BlendFactor::OneMinusDstColor:
            return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
    }
    return {1, 1, 1, 1};
}

// The sum of two weighted colours can pass 1, so it is clamped before the cast: 1.3 gives 255, and
// 0.5 gives 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Writes through a temporary file so a failed save leaves the old picture whole.
// Takes the surface.
template <typename Save>
bool saveSurface(SDL_Surface* s, const std::string& path, Save save) {
    // The temporary file lies beside the real one, so the rename stays in one directory and does
    // not turn into a copy between file systems.
    const std::string tmp = path + ".tmp";
    const bool ok = save(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        logWarn("could not write %s: %s", path.c_str(), SDL_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        logWarn("could not replace %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The caches behind drawTexture. uploads has whole pictures as SDL textures, scaled has copies at
// the size they are drawn. scaledBySerial lists a texture's keys in scaled, and scaledBytes adds
// up their sizes, so these three have to change together: drawTexture inserts, dropScaled removes.
struct Renderer::Impl {
    struct Scaled {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;  // offscreen targets blit these themselves
        uint64_t id = 0;
        // The value of useCounter at the last draw, so the smallest marks the copy to drop first.
        unsigned long lastUse = 0;
        size_t bytes = 0;
    };
    std::unordered_map<uint64_t, SDL_Texture*> uploads;
    std::unordered_map<uint64_t, unsigned long> lastSourceUse;  // frame a copy was last made from it
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled;
    std::unordered_map<uint64_t, std::vector<ScaledKey>> scaledBySerial;
    size_t scaledBytes = 0;
    unsigned long useCounter = 0;
    // Ids are handed out once, while a freed surface's address may come back for another copy;
    // recorded ops are compared by id for that reason.
    uint64_t nextScaledId = 1;
    // Copies dropped while recorded blits may still read them; freed once those ran.
    std::vector<SDL_Surface*> retired;

    void freeRetired() {
        for (SDL_Surface* s : retired) freeCopy(s);
        retired.clear();
    }

    // Takes one copy out of both indexes. Its bytes leave the count at once, though a retired
    // surface keeps its memory until freeRetired. The key must not refer to an entry in these
    // maps, because it is read again after the entry is erased.
    void dropScaled(const ScaledKey& key) {
        auto it = scaled.find(key);
        if (it == scaled.end()) return;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        if (it->second.surface) retired.push_back(it->second.surface);
        scaledBytes -= it->second.bytes;
        scaled.erase(it);
        auto list = scaledBySerial.find(key.serial);
        if (list != scaledBySerial.end()) {
            auto& v = list->second;
            v.erase(std::remove(v.begin(), v.end(), key), v.end());
            if (v.empty()) scaledBySerial.erase(list);
        }
    }

    void forget(uint64_t serial) {
        lastSourceUse.erase(serial);
        auto up = uploads.find(serial);
        if (up != uploads.end()) {
            SDL_DestroyTexture(up->second);
            uploads.erase(up);
        }
        auto list = scaledBySerial.find(serial);
        if (list == scaledBySerial.end()) return;
        // Works on a copy of the list, since dropScaled shortens the original during the loop and
        // erases it with its last key.
        std::vector<ScaledKey> keys = list->second;
        for (auto& k : keys) dropScaled(k);
    }

    // Surfaces are freed here directly and not retired, so no recorded op may run afterwards; the
    // destructor is what calls it.
    void dropAll() {
        for (auto& u : uploads) SDL_DestroyTexture(u.second);
        uploads.clear();
        for (auto& s : scaled) {
            if (s.second.texture) SDL_DestroyTexture(s.second.texture);
            if (s.second.surface) freeCopy(s.second.surface);
        }
        scaled.clear();
        scaledBySerial.clear();
        scaledBytes = 0;
        freeRetired();
    }

    void evictOldest() {
        auto oldest = scaled.end();
        for (auto it = scaled.begin(); it != scaled.end(); ++it)
            if (oldest == scaled.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        if (oldest != scaled.end()) {
            // Copied out, because dropScaled still reads the key after erasing the entry it came
            // from.
            ScaledKey key = oldest->first;
            dropScaled(key);
        }
    }
};

Renderer::Renderer() : impl_(new Impl()) {
    viewSize_ = Director::getInstance()->getDesignResolutionSize();
    liveRenderers().push_back(this);
}

// The order matters. Leaving the list first keeps forgetTexture away from a dying renderer; the
// cached textures go before the SDL renderer, which would destroy them itself; and the target goes
// after the renderer that draws into it.
Renderer::~Renderer() {
    auto& list = liveRenderers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    impl_->dropAll();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (target_) SDL_FreeSurface(target_);
    if (kept_) SDL_FreeSurface(kept_);
}

// Falls back to SDL's software renderer when no accelerated one can be made. The software_ flag
// decides whether drawTexture prepares stretched copies, so it also follows what SDL reports about
// the renderer it gave.
std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool software) {
    if (!window) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    if (!software) r->sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->sdl_) {
        r->sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r->sdl_) {
        logError("no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r->sdl_, &info) == 0) software = software || (info.flags & SDL_RENDERER_SOFTWARE);
    r->software_ = software;
    SDL_GetRendererOutputSize(r->sdl_, &r->pixelWidth_, &r->pixelHeight_);
    r->setViewSize(r->viewSize_);
    return r;
}

// On failure the half-built Renderer is destroyed on return, and its destructor frees the surface
// if there is one.
std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->target_ = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->target_) {
        logError("no offscreen surface %dx%d: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    r->sdl_ = SDL_CreateSoftwareRenderer(r->target_);
    if (!r->sdl_) {
        logError("no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    r->software_ = true;
    r->pixelWidth_ = widthPixels;
    r->pixelHeight_ = heightPixels;
    r->setViewSize(r->viewSize_);
    return r;
}

// A size that is not positive leaves the view as it was, yet the scale is computed again either
// way; render relies on that after a window changes size. A view of 1136 x 640 points on 2272 x
// 1280 pixels gives a scale of 2 on both axes.
void Renderer::setViewSize(const Size& points) {
    if (points.width > 0 && points.height > 0) viewSize_ = points;
    scale_ = Vec2(pixelWidth_ / viewSize_.width, pixelHeight_ / viewSize_.height);
}

float Renderer::getTextScale() const {
    // The larger axis is taken, so text made at this scale is not enlarged along either one.
    return std::max(scale_.x, scale_.y);
}

// Several renderers may have cached the same texture, so each is told. Offscreen copies are only
// retired by this, and ops already recorded from them can still run.
void Renderer::forgetTexture(uint64_t serial) {
    for (Renderer* r : liveRenderers()) {
        r->impl_->forget(serial);
    }
}

// Offscreen the clear is only noted, and the ops recorded so far are dropped because it would
// cover them. Geometry queued in SDL is flushed first, or it would be drawn after the clear. This
// also marks the start of a frame, which lets runOps compare with the last one.
void Renderer::clear(const Color4B& color) {
    if (target_) {
        flushQueued();
        ops_.clear();
        clearPending_ = true;
        frameStart_ = true;
        clearColor_ =
            (uint32_t(color.a) << 24) | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
        return;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl_);
    applyClip();
}

void Renderer::render(Scene* scene, const Color4B& background) {
    render(scene, nullptr, background);
}

namespace {

// Uses the same clock as setFrameStart, so the two values can be subtracted.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Leaves room in a 60 Hz frame for the frame's own drawing.
constexpr double kPrepareBudgetMs = 6;
// Past this point of a frame no picture work starts.
constexpr double kFrameShareMs = 10;

}  // namespace

// Notes the frame in which the decoded picture was needed, even if it is not ready yet; the sweep
// in render reads this. When the renderer holds while decoding, an unready picture marks the whole
// frame as not to be shown.
bool Renderer::sourceReady(Texture* texture) {
    impl_->lastSourceUse[texture->getSerial()] = frames_;
    if (!holdsWhileDecoding_ || texture->isReady()) return true;
    unready_ = true;
    return false;
}

void Renderer::setFrameStart(std::chrono::steady_clock::time_point start) {
    frameBeganMs_ = std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
}

// Tells whether work of this length would end more than 10 ms into the frame. At 7 ms with an
// estimate of 4.1 ms it would end at 11.1 ms, so it is late. Without a frame start nothing is
// late.
bool Renderer::frameIsLate(double estimateMs) const {
    if (frameBeganMs_ <= 0) return false;
    if (!preparedThisFrame_ && !preparedLastFrame_) return false;  // never two frames without progress
    return nowMs() + estimateMs - frameBeganMs_ > kFrameShareMs;
}

// Asks for time to make a copy; a yes must be followed by endPreparing, or the time is not
// counted. After 3 ms of preparing, a copy of a million pixels (0.1 + 4 ms) would pass the 6 ms
// budget and is put off. The first piece of a frame is not held to the budget, since otherwise a
// copy that alone takes longer would never be made.
bool Renderer::beginPreparing(double estimateMs) {
    if (!holdsWhileDecoding_) return true;
    if (preparedMs_ >= kPrepareBudgetMs || (preparedMs_ > 0 && preparedMs_ + estimateMs > kPrepareBudgetMs) ||
        frameIsLate(estimateMs)) {
        unready_ = true;
        return false;
    }
    preparingSince_ = nowMs();
    preparedThisFrame_ = true;
    return true;
}

// For use between beginPreparing and endPreparing, as it adds the time since the current piece
// began to what earlier pieces of the frame took.
bool Renderer::hasPreparingTime() const {
    return !holdsWhileDecoding_ ||
           (preparedMs_ + (nowMs() - preparingSince_) < kPrepareBudgetMs && !frameIsLate(0));
}

void Renderer::endPreparing() {
    if (holdsWhileDecoding_) preparedMs_ += nowMs() - preparingSince_;
}

// Draws one frame, or leaves the last one standing. While pictures are pending it returns before
// anything changes, frame counters included; if a picture turns out unready during the visit, the
// frame is thrown away at the end. drewLast_ records which of these happened. The visit goes on
// after an unready picture, so the others in the scene can still be asked for and prepared.
void Renderer::render(Scene* scene, Node* overlay, const Color4B& background) {
    drewLast_ = !(holdsWhileDecoding_ && ImageDecoder::instance().pendingCount() > 0);
    if (!drewLast_) return;
    unready_ = false;
    preparedMs_ = 0;
    preparedLastFrame_ = preparedThisFrame_;
    preparedThisFrame_ = false;
    if (!target_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        // The view in points stays the same; only the scale has to follow the new pixel size.
        if (w != pixelWidth_ || h != pixelHeight_) {
            pixelWidth_ = w;
            pixelHeight_ = h;
            setViewSize(viewSize_);
        }
    }
    constexpr unsigned kSweepFrames = 120;
    ++frames_;
    // Sweeps at once when the scene changes, and otherwise every 120 frames, which is 2 seconds at
    // 60 Hz.
    if (scene != lastScene_ || ++framesSinceSweep_ >= kSweepFrames) {
        lastScene_ = scene;
        framesSinceSweep_ = 0;
        ImageCache::getInstance()->removeUnusedImages();
        // A screen's renderer draws from its own copies: the decoded pictures
        // behind them go once no new copy was made from them for a while.
        if (holdsWhileDecoding_) {
            ImageCache::getInstance()->releaseIdlePixels([this](const Texture& t) {
                const uint64_t serial = t.getSerial();
                // Without a copy or an upload here, the next draw would need the decoded pixels,
                // so they are not given up.
                if (!impl_->scaledBySerial.count(serial) && !impl_->uploads.count(serial)) return false;
                auto used = impl_->lastSourceUse.find(serial);
                // A picture last used at frame 300 counts as idle from frame 420 on.
                return used == impl_->lastSourceUse.end() || used->second + kSweepFrames <= frames_;
            });
        }
    }
    // Clips left over from an earlier frame must not cut this one.
    clips_.clear();
    clear(background);
    if (scene) scene->visit(*this, AffineTransform::IDENTITY, 255, false);
    if (overlay) overlay->visit(*this, AffineTransform::IDENTITY, 255, false);
    if (unready_) {
        // Not shown: the window keeps its last frame; an offscreen target
        // drops what was recorded.
        ops_.clear();
        clearPending_ = false;
        frameStart_ = false;
        flushQueued();
        // Polygons or hand-blended pictures may already have reached the target, so it no longer
        // matches lastOps_.
        targetKnown_ = false;
        drewLast_ = false;
        return;
    }
    present();
}

// Adds a node on top of what is there, with no clear and no present; offscreen the result waits in
// the recorded ops until the target is read or presented.
void Renderer::renderNode(Node* node, const AffineTransform& parentTransform, uint8_t parentOpacity) {
    if (!node) return;
    node->visit(*this, parentTransform, parentOpacity, parentOpacity != 255);
}

void Renderer::present() {
    if (target_)
        syncTarget();
    else
        SDL_RenderPresent(sdl_);
}

SDL_Surface* Renderer::getTargetSurface() {
    if (!target_) return nullptr;
    // runOps may set targetKnown_, so the flag has to be taken back after the sync and not before
    // it.
    syncTarget();
    targetKnown_ = false;  // the caller may draw into it
    return target_;
}

// The caller owns the returned surface. Offscreen it is a converted copy, so changing it, as
// RenderTexture::end does when it turns the rows, leaves the target and the record of what it
// shows intact.
SDL_Surface* Renderer::readPixels() {
    if (target_) {
        syncTarget();
        return SDL_ConvertSurfaceFormat(target_, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Renderer::savePNG(const std::string& path) {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    return saveSurface(s, path,
                       [](SDL_Surface* surface, const char* file) { return IMG_SavePNG(surface, file); });
}

bool Renderer::saveJPEG(const std::string& path, int quality) {
    SDL_Surface* s = readPixels();
    if (!s) return false;
    // JPEG has no alpha channel, so the pixels are reduced to three bytes first.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!rgb) return false;
    return saveSurface(rgb, path, [quality](SDL_Surface* surface, const char* file) {
        return IMG_SaveJPG(surface, file, quality);
    });
}

// World y grows upwards and pixel y downwards. With a view 640 points high at scale 2, world y 600
// lands on pixel row 80.
Vec2 Renderer::worldToPixel(const Vec2& world) const {
    return Vec2(world.x * scale_.x, (viewSize_.height - world.y) * scale_.y);
}

// --- clipping

void Renderer::pushClip(const Rect& worldRect) {
    // The upper left pixel corner comes from the smallest x and the largest y of the world
    // rectangle.
    const Vec2 a = worldToPixel(Vec2(worldRect.getMinX(), worldRect.getMaxY()));
    const Vec2 b = worldToPixel(Vec2(worldRect.getMaxX(), worldRect.getMinY()));
    PixelRect r;
    r.x = static_cast<int>(std::lround(a.x));
    r.y = static_cast<int>(std::lround(a.y));
    int right = static_cast<int>(std::lround(b.x));
    int bottom = static_cast<int>(std::lround(b.y));
    int left = r.x, top = r.y;
    int limitL, limitT, limitR, limitB;
    // The new clip is cut to the one in force, and to the target itself, so the top of the stack
    // alone describes the whole nesting.
    currentClip(limitL, limitT, limitR, limitB);
    left = std::max(left, limitL);
    top = std::max(top, limitT);
    right = std::min(right, limitR);
    bottom = std::min(bottom, limitB);
    r.x = left;
    r.y = top;
    // A clip with nothing left is still pushed, with size 0, so that the matching popClip removes
    // it and isClippedOut can report it.
    r.w = std::max(0, right - left);
    r.h = std::max(0, bottom - top);
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool Renderer::isClippedOut() const {
    return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

// The inverse of worldToPixel for the current clip. At scale 2 in a view 600 points high, a clip
// from pixel row 100 with height 200 spans world y from 450 to 550.
Rect Renderer::getClipWorldRect() const {
    if (clips_.empty()) return Rect(0, 0, viewSize_.width, viewSize_.height);
    const PixelRect& c = clips_.back();
    const float x0 = c.x / scale_.x, x1 = (c.x + c.w) / scale_.x;
    const float y1 = viewSize_.height - c.y / scale_.y, y0 = viewSize_.height - (c.y + c.h) / scale_.y;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Renderer::applyClip() {
    // For an empty clip SDL's own is switched off too: the drawing methods return on isClippedOut
    // before they reach SDL.
    if (clips_.empty() || isClippedOut()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const PixelRect& c = clips_.back();
    SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(sdl_, &r);
}

// --- drawing

void Renderer::drawTexture(Texture* texture, const Rect& sourcePixels, const AffineTransform& world,
                           const Rect& dest, const Color3B& color, uint8_t opacity, const BlendFunc& blend,
                           bool flipX, bool flipY) {
    if (!texture || opacity == 0 || isClippedOut()) return;
    // Only two opposite corners are transformed, so the picture comes out as an upright rectangle.
    // If a negative scale makes them change sides, they are swapped back and the flip is inverted.
    Vec2 p0 = world.apply(dest.origin);
    Vec2 p1 = world.apply(Vec2(dest.getMaxX(), dest.getMaxY()));
    bool fx = flipX, fy = flipY;
    if (p1.x < p0.x) {
        std::swap(p0.x, p1.x);
        fx = !fx;
    }
    if (p1.y < p0.y) {
        std::swap(p0.y, p1.y);
        fy = !fy;
    }
    const Vec2 tl = worldToPixel(Vec2(p0.x, p1.y));
    const Vec2 br = worldToPixel(Vec2(p1.x, p0.y));
    // The edges are rounded, not the size, so pictures that share an edge also share it in pixels.
    // Edges at 10.4 and 20.6 give left 10 and width 11.
    const int left = static_cast<int>(std::lround(tl.x));
    const int top = static_cast<int>(std::lround(tl.y));
    int w = static_cast<int>(std::lround(br.x)) - left;
    int h = static_cast<int>(std::lround(br.y)) - top;
    if (w <= 0 || h <= 0) return;
    int cl, ct, cr, cb;
    currentClip(cl, ct, cr, cb);
    if (left >= cr || top >= cb || left + w <= cl || top + h <= ct) return;

    SDL_Rect src;
    src.x = std::clamp(static_cast<int>(std::lround(sourcePixels.origin.x)), 0, texture->getPixelsWide());
    src.y = std::clamp(static_cast<int>(std::lround(sourcePixels.origin.y)), 0, texture->getPixelsHigh());
    src.w =
        std::min(static_cast<int>(std::lround(sourcePixels.size.width)), texture->getPixelsWide() - src.x);
    src.h =
        std::min(static_cast<int>(std::lround(sourcePixels.size.height)), texture->getPixelsHigh() - src.y);
    if (src.w <= 0 || src.h <= 0) return;
    // Rounding the edges may cost a pixel; do not resample for that.
    if (std::abs(w - src.w) <= 1 && std::abs(h - src.h) <= 1) {
        // A 64 x 64 source that came out as 65 x 63 is drawn at 64 x 64 from the same left and
        // top, which keeps it sharp and lets the 1:1 copy serve it.
        w = src.w;
        h = src.h;
    }

    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    bool custom = false;
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED || blend == BlendFunc::ALPHA_PREMULTIPLIED) {
        // Our images carry straight alpha, so both read as ordinary blending.
        mode = texture->isOpaque() && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    } else if (blend == BlendFunc::ADDITIVE) {
        mode = SDL_BLENDMODE_ADD;
    } else if (blend == BlendFunc::DISABLE && opacity == 255) {
        mode = SDL_BLENDMODE_NONE;
    } else {
        // This acts on offscreen targets only; in a window such a picture goes on with ordinary
        // blending.
        custom = true;
    }
    ++drawCalls_;

    if (custom && target_) {
        // Blend factors SDL cannot express: composite by hand into our own surface.
        if (!sourceReady(texture)) return;
        // The blend reads the target, so whatever was recorded before must be drawn first. The
        // result is not in the op list, hence targetKnown_ is cleared, and it has to be cleared
        // after the sync, which may set it.
        syncTarget();
        targetKnown_ = false;
        SDL_Surface* s = stretched(texture->getSurface(), src, w, h, fx, fy);
        if (!s) return;
        const float cr_ = color.r / 255.0f, cg_ = color.g / 255.0f, cb_ = color.b / 255.0f,
                    ca_ = opacity / 255.0f;
        for (int y = std::max(top, ct); y < std::min(top + h, cb); ++y) {
            auto* srow =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y - top) * s->pitch);
            auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) +
                                                     size_t(y) * target_->pitch);
            for (int x = std::max(left, cl); x < std::min(left + w, cr); ++x) {
                // The copy's first pixel belongs at left, top, so a part cut off by the clip is
                // skipped by the offset into the copy.
                const uint32_t sp = srow[x - left], dp = drow[x];
                const Rgba sc{((sp >> 16) & 0xff) / 255.0f * cr_, ((sp >> 8) & 0xff) / 255.0f * cg_,
                              (sp & 0xff) / 255.0f * cb_, (sp >> 24) / 255.0f * ca_};
                const Rgba dc{((dp >> 16) & 0xff) / 255.0f, ((dp >> 8) & 0xff) / 255.0f, (dp & 0xff) / 255.0f,
                              (dp >> 24) / 255.0f};
                const Rgba fs = factor(blend.src, sc, dc), fd = factor(blend.dst, sc, dc);
                const uint8_t r = toByte(sc.r * fs.r + dc.r * fd.r), g = toByte(sc.g * fs.g + dc.g * fd.g),
                              b = toByte(sc.b * fs.b + dc.b * fd.b), a = toByte(sc.a * fs.a + dc.a * fd.a);
                drow[x] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            }
        }
        freeCopy(s);
        return;
    }

    SDL_Texture* sdlTexture = nullptr;
    SDL_Rect srcRect = src;
    bool bakeFlip = false;
    // An offscreen target takes this branch even at 1:1, because blitDirect needs a surface with
    // runs. A software window needs it only when the picture is resized or flipped; otherwise the
    // whole texture is uploaded once and the source rectangle picks the part.
    if (software_ && (target_ || w != src.w || h != src.h || fx || fy)) {
        ScaledKey key{texture->getSerial(), src.x, src.y, src.w, src.h, w, h, fx, fy};
        auto it = impl_->scaled.find(key);
        if (it == impl_->scaled.end()) {
            // A stretched copy with its runs costs about 4 ms per million pixels
            // here, and a little whatever its size.
            if (!sourceReady(texture) || !beginPreparing(0.1 + double(w) * double(h) * 4e-6)) return;
            const size_t bytes = size_t(w) * size_t(h) * 4;
            for (;;) {
                // Looked up again on each turn, since dropScaled erases the list when its last key
                // goes. The new copy's bytes are counted along with its siblings'.
                auto& siblings = impl_->scaledBySerial[key.serial];
                size_t siblingBytes = bytes;
                for (auto& k : siblings) siblingBytes += impl_->scaled[k].bytes;
                if (siblings.size() < kScaledPerTexture ||
                    (siblings.size() < kSmallCopiesPerTexture && siblingBytes <= kSmallCopiesBytes))
                    break;
                ScaledKey oldest = siblings.front();
                for (auto& k : siblings)
                    if (impl_->scaled[k].lastUse < impl_->scaled[oldest].lastUse) oldest = k;
                impl_->dropScaled(oldest);
            }
            // The budget of 192 MiB holds 24 copies of 1920 x 1080 at 8,294,400 bytes each. A copy
            // larger than the whole budget is still made, once the cache is empty.
            while (impl_->scaledBytes + bytes > kScaledBudgetBytes && !impl_->scaled.empty())
                impl_->evictOldest();
            SDL_Surface* s = stretched(texture->getSurface(), src, w, h, fx, fy);
            // Called before the result is checked, so that the time of a failed stretch is counted
            // as well.
            endPreparing();
            if (!s) return;
            Impl::Scaled entry;
            if (target_) {
                attachRuns(s);
                entry.surface = s;
            } else {
                entry.texture = SDL_CreateTextureFromSurface(sdl_, s);
                // The SDL texture has its own copy of the pixels, so the surface is not needed any
                // more.
                freeCopy(s);
                if (!entry.texture) return;
            }
            entry.bytes = bytes;
            entry.id = impl_->nextScaledId++;
            it = impl_->scaled.emplace(key, entry).first;
            impl_->scaledBySerial[key.serial].push_back(key);
            impl_->scaledBytes += bytes;
        }
        // A counter rather than a frame number, so copies used in the same frame still have an
        // order.
        it->second.lastUse = ++impl_->useCounter;
        if (target_) {
            blitDirect(it->second.surface, it->second.id, left, top, color, opacity, mode);
            return;
        }
        sdlTexture = it->second.texture;
        srcRect = SDL_Rect{0, 0, w, h};
        bakeFlip = true;
    } else {
        auto it = impl_->uploads.find(texture->getSerial());
        if (it == impl_->uploads.end()) {
            if (!sourceReady(texture)) return;
            SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, texture->getSurface());
            if (!t) return;
            it = impl_->uploads.emplace(texture->getSerial(), t).first;
        }
        sdlTexture = it->second;
    }
    // The SDL texture is shared by its draws and keeps these settings, so they are set anew each
    // time.
    SDL_SetTextureBlendMode(sdlTexture, mode);
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, opacity);
    SDL_Rect dst{left, top, w, h};
    // A stretched copy already has its flips in its pixels, and flipping here would undo them.
    if (!bakeFlip && (fx || fy)) {
        const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(sdl_, sdlTexture, &srcRect, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopy(sdl_, sdlTexture, &srcRect, &dst);
    }
}

void Renderer::fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color) {
    if (color.a == 0 || isClippedOut()) return;
    Vec2 p0 = world.apply(rect.origin);
    Vec2 p1 = world.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    // A negative scale swaps the corners; a plain colour needs no flip for that.
    if (p1.x < p0.x) std::swap(p0.x, p1.x);
    if (p1.y < p0.y) std::swap(p0.y, p1.y);
    const Vec2 tl = worldToPixel(Vec2(p0.x, p1.y));
    const Vec2 br = worldToPixel(Vec2(p1.x, p0.y));
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(tl.x));
    r.y = static_cast<int>(std::lround(tl.y));
    r.w = static_cast<int>(std::lround(br.x)) - r.x;
    r.h = static_cast<int>(std::lround(br.y)) - r.y;
    if (r.w <= 0 || r.h <= 0) return;
    ++drawCalls_;
    if (target_) {
        fillDirect(r.x, r.y, r.w, r.h, color);
        return;
    }
    SDL_SetRenderDrawBlendMode(sdl_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(sdl_, &r);
}

void Renderer::fillPolygon(const AffineTransform& world, const std::vector<Vec2>& points,
                           const Color4B& color) {
    if (points.size() < 3 || color.a == 0 || isClippedOut()) return;
    std::vector<SDL_Vertex> vertices(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = worldToPixel(world.apply(points[i]));
        vertices[i].position = SDL_FPoint{p.x, p.y};
        vertices[i].color = SDL_Color{color.r, color.g, color.b, color.a};
        vertices[i].tex_coord = SDL_FPoint{0, 0};
    }
    std::vector<int> indices;
    // Cuts the polygon into a fan around its first point, which suits convex shapes. Five points
    // give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    ++drawCalls_;
    // Earlier pictures are drawn now so that the polygon lands on top of them. The target then
    // holds something the op list does not describe, so it cannot count as known.
    if (target_) runOps();
    targetKnown_ = false;
    SDL_SetRenderDrawBlendMode(sdl_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    queued_ = true;
}

void Renderer::drawPolyline(const AffineTransform& world, const std::vector<Vec2>& points, bool closed,
                            const Color4B& color) {
    if (points.size() < 2 || color.a == 0 || isClippedOut()) return;
    std::vector<SDL_FPoint> px;
    for (const Vec2& p : points) {
        const Vec2 q = worldToPixel(world.apply(p));
        px.push_back(SDL_FPoint{q.x, q.y});
    }
    // Repeating the first point makes SDL draw the closing line.
    if (closed) px.push_back(px.front());
    ++drawCalls_;
    if (target_) runOps();
    targetKnown_ = false;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(sdl_, px.data(), static_cast<int>(px.size()));
    queued_ = true;
}

void Renderer::flushQueued() {
    if (queued_) {
        SDL_RenderFlush(sdl_);
        queued_ = false;
    }
}

// What waits in ops_ was recorded after the last geometry handed to SDL, since that call ran the
// earlier ops; the geometry therefore goes first.
void Renderer::syncTarget() {
    if (!target_) return;
    flushQueued();
    runOps();
}

// Gives the clip in pixels, cut to the target; left and top belong to it, right and bottom do not.
void Renderer::currentClip(int& l, int& t, int& r, int& b) const {
    l = 0;
    t = 0;
    r = pixelWidth_;
    b = pixelHeight_;
    if (!clips_.empty()) {
        l = std::max(l, clips_.back().x);
        t = std::max(t, clips_.back().y);
        r = std::min(r, clips_.back().x + clips_.back().w);
        b = std::min(b, clips_.back().y + clips_.back().h);
    }
}

// Straight-alpha blending as SDL does it: rgb = s*a + d*(1-a), alpha = a + d*(1-a),
// each rounded as x/255. The four channels go through in one 64-bit word,
// 16 bits each (255*255 + 128 fits).
static inline uint64_t spreadChannels(uint32_t p) {
    // Blue goes to bit 0, red to 16, green to 32 and alpha to 48: 0x80402010 becomes
    // 0x0080002000400010. divide255 packs them in the same order.
    return (p & 0x00ff00ffu) | (uint64_t(p & 0xff00ff00u) << 24);
}

static inline uint32_t divide255(uint64_t v) {
    constexpr uint64_t low = 0x00ff00ff00ff00ffull;
    // Divides by 255 with shifts, given that 128 was already added. For 200 * 128 = 25600 the lane
    // holds 25728; adding its high byte, 100, gives 25828, and the shift leaves 100.
    v = ((v + ((v >> 8) & low)) >> 8) & low;
    return uint32_t(v) | uint32_t(v >> 24);
}

static constexpr uint64_t kHalf = 0x0080008000800080ull;

// The source's own share of a blend: its colour (alpha counted as 1) times a, plus rounding.
static inline uint64_t sourceShare(uint32_t s, uint32_t a) {
    return spreadChannels(s | 0xff000000u) * a + kHalf;
}

static inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t a) {
    // The weights add up to 255, so no lane overflows into its neighbour. A colour of 200 at alpha
    // 128 over 100 gives 25600 + 12700 = 38300, which comes out as 150.
    return divide255(sourceShare(s, a) + spreadChannels(d) * (255 - a));
}

// A row under one translucent colour: the same sums in two 32-bit words
// (blue and red, green and alpha), which the compiler turns into vector code.
static void blendFillRow(uint32_t* d, int n, uint32_t colour, uint32_t a) {
    const uint32_t inv = 255 - a;
    const uint32_t s = colour | 0xff000000u;
    const uint32_t srb = (s & 0x00ff00ffu) * a + 0x00800080u;
    const uint32_t sag = ((s >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    for (int x = 0; x < n; ++x) {
        const uint32_t v = d[x];
        uint32_t rb = (v & 0x00ff00ffu) * inv + srb;
        uint32_t ag = ((v >> 8) & 0x00ff00ffu) * inv + sag;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        // Green and alpha belong in the upper byte of their halves, so their result is masked in
        // place without shifting down.
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        d[x] = rb | ag;
    }
}

// Only records the picture, cut to the current clip; runOps draws it later. The surface must live
// until then, which is why dropScaled retires copies instead of freeing them. left and top stay
// uncut, because they are needed to find the source pixel for a target pixel.
void Renderer::blitDirect(SDL_Surface* src, uint64_t sourceId, int left, int top, const Color3B& color,
                          uint8_t opacity, int mode) {
    int cl, ct, cr, cb;
    currentClip(cl, ct, cr, cb);
    const int x0 = std::max(left, cl), x1 = std::min(left + src->w, cr);
    const int y0 = std::max(top, ct), y1 = std::min(top + src->h, cb);
    if (x0 >= x1 || y0 >= y1) return;
    Op op;
    op.source = src;
    op.sourceId = sourceId;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.left = left;
    op.top = top;
    op.color = Color4B(color, opacity);
    op.mode = mode;
    // Says that the op replaces whatever lies under its rectangle, which is what runOps looks for.
    op.opaque = mode == SDL_BLENDMODE_NONE && opacity == 255;
    ops_.push_back(op);
}

void Renderer::fillDirect(int left, int top, int w, int h, const Color4B& color) {
    int cl, ct, cr, cb;
    currentClip(cl, ct, cr, cb);
    const int x0 = std::max(left, cl), x1 = std::min(left + w, cr);
    const int y0 = std::max(top, ct), y1 = std::min(top + h, cb);
    if (x0 >= x1 || y0 >= y1) return;
    Op op;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.color = color;
    op.opaque = color.a == 255;
    ops_.push_back(op);
}

// Leaves out the source pointer: lastOps_ and keptOps_ outlive the copies they were drawn from,
// and a new copy may get an old address. The id tells them apart.
bool Renderer::Op::operator==(const Op& o) const {
    return sourceId == o.sourceId && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && left == o.left &&
           top == o.top && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && mode == o.mode && opaque == o.opaque && clear == o.clear;
}

// Draws what was recorded since the last run. The first batch after a clear is compared with the
// last frame's: an equal list draws nothing if the target is still known, and a shared opening
// part may come from kept_. Later batches are drawn straight over it. Retired copies are freed
// once nothing recorded can read them.
void Renderer::runOps() {
    if (ops_.empty() && !clearPending_) return;
    // Whatever lies under the last opaque full-frame picture never shows.
    size_t first = 0;
    // Goes backwards to find the last such picture. If A, B and C are recorded and B covers the
    // frame, drawing starts at B, and the pending clear is dropped along with A.
    for (size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        if (op.opaque && op.x0 == 0 && op.y0 == 0 && op.x1 == pixelWidth_ && op.y1 == pixelHeight_) {
            first = i;
            clearPending_ = false;
            break;
        }
    }
    std::vector<Op> frame;
    frame.reserve(ops_.size() - first + 1);
    if (clearPending_) {
        Op op;
        op.x1 = pixelWidth_;
        op.y1 = pixelHeight_;
        op.color = Color4B(uint8_t(clearColor_ >> 16), uint8_t(clearColor_ >> 8), uint8_t(clearColor_),
                           uint8_t(clearColor_ >> 24));
        op.opaque = true;
        // Makes the fill write its colour as it is; a clear to transparent would otherwise be
        // blended and change nothing.
        op.clear = true;
        frame.push_back(op);
        clearPending_ = false;
    }
    frame.insert(frame.end(), ops_.begin() + static_cast<std::ptrdiff_t>(first), ops_.end());
    ops_.clear();
    if (!frameStart_) {
        // A later batch of the frame: drawn over what is there.
        targetKnown_ = false;
        runOps(frame.data(), frame.data() + frame.size());
        impl_->freeRetired();
        return;
    }
    frameStart_ = false;
    // Equal ops alone are not enough: the target must also be untouched since they were drawn.
    if (targetKnown_ && frame == lastOps_) {
        impl_->freeRetired();
        return;
    }
    // Counts how many ops at the start of both lists are equal; lists A, B, C and A, B, D share 2.
    const auto sharedLead = [](const std::vector<Op>& a, const std::vector<Op>& b) {
        const size_t n = std::min(a.size(), b.size());
        return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
    };
    // Pixels a run of drawing touches, blending counted thrice (it reads, mixes and writes).
    const auto drawingWork = [](const std::vector<Op>& ops, size_t from, size_t to) {
        size_t work = 0;
        for (size_t i = from; i < to; ++i) {
            const size_t area = size_t(ops[i].x1 - ops[i].x0) * size_t(ops[i].y1 - ops[i].y0);
            work += ops[i].opaque ? area : 3 * area;
        }
        return work;
    };
    size_t done = 0;
    // The kept picture helps only if all the ops in it open this frame; one changed op among them
    // makes it useless.
    if (kept_ && !keptOps_.empty() && sharedLead(frame, keptOps_) == keptOps_.size()) {
        SDL_BlitSurface(kept_, nullptr, target_, nullptr);
        done = keptOps_.size();
    }
    // Keep a longer lead when it repeats the last frame's and drawing it costs
    // more than the copy that brings it back.
    const size_t lead = sharedLead(frame, lastOps_);
    const size_t framePixels = size_t(pixelWidth_) * size_t(pixelHeight_);
    // For a frame of 500,000 pixels the work must pass 1,000,000. An opaque background counts
    // 500,000 and a blended full-frame layer 1,500,000, so the two together are worth keeping.
    if (lead > done && drawingWork(frame, done, lead) > 2 * framePixels) {
        runOps(frame.data() + done, frame.data() + lead);
        if (!kept_) {
            kept_ =
                SDL_CreateRGBSurfaceWithFormat(0, pixelWidth_, pixelHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
            if (kept_) SDL_SetSurfaceBlendMode(kept_, SDL_BLENDMODE_NONE);
        }
        if (kept_) {
            SDL_BlitSurface(target_, nullptr, kept_, nullptr);
            keptOps_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(lead));
        }
        done = lead;
    } else if (done == 0) {
        // The kept ops no longer open the frame, so their list is dropped; the surface stays for
        // the next lead worth keeping.
        keptOps_.clear();
    }
    runOps(frame.data() + done, frame.data() + frame.size());
    targetKnown_ = true;
    lastOps_ = std::move(frame);
    impl_->freeRetired();
}

// Draws ops into the target's pixels in order. Their rectangles were cut to the clip and the
// target when recorded, so nothing is checked again here.
void Renderer::runOps(const Op* begin, const Op* end) {
    auto* base = static_cast<uint8_t*>(target_->pixels);
    const size_t pitch = static_cast<size_t>(target_->pitch);
    for (const Op* it = begin; it != end; ++it) {
        const Op& op = *it;
        const int n = op.x1 - op.x0;
        const Color4B c = op.color;
        if (!op.source) {
            const uint32_t p = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
            for (int y = op.y0; y < op.y1; ++y) {
                uint32_t* d = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch) + op.x0;
                if (c.a == 255 || op.clear)
                    std::fill(d, d + n, p);
                else
                    blendFillRow(d, n, p, c.a);
            }
            continue;
        }
        // Opacity is in c.a, so a faded picture counts as tinted. At opacity 128 an opaque pixel
        // is opaque no more, so the runs cannot serve it and the general path below does.
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
        const auto* info = static_cast<const CopyInfo*>(op.source->userdata);
        if (op.mode == SDL_BLENDMODE_BLEND && !tinted && info && !info->runs.rowFirst.empty()) {
            const RowRuns* rr = &info->runs;
            // The visible columns, counted in the copy. With left at -20 and a clip from 0 to 100,
            // these are 20 to 120.
            const int sx0 = op.x0 - op.left, sx1 = op.x1 - op.left;
            for (int y = op.y0; y < op.y1; ++y) {
                const int sy = y - op.top;
                const uint32_t* s = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(op.source->pixels) + size_t(sy) * op.source->pitch);
                uint32_t* row = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch);
                for (uint32_t r = rr->rowFirst[sy]; r < rr->rowFirst[sy + 1]; ++r) {
                    const RowRuns::Run& run = rr->runs[r];
                    const int a = std::max<int>(run.start, sx0);
                    const int b = std::min<int>(run.start + run.length, sx1);
                    // Runs are in order of their start, so the rest of the row lies beyond the
                    // clip as well.
                    if (run.start >= sx1) break;
                    if (a >= b) continue;
                    // Source pixel x lands on target pixel left + x.
                    uint32_t* d = row + (op.left + a);
                    if (run.kind == RowRuns::Opaque)
                        std::copy(s + a, s + b, d);
                    else
                        for (int x = a; x < b; ++x, ++d) *d = blendPixel(s[x], *d, s[x] >> 24);
                }
            }
            continue;
        }
        for (int y = op.y0; y < op.y1; ++y) {
            const uint32_t* s =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(op.source->pixels) +
                                                  size_t(y - op.top) * op.source->pitch) +
                (op.x0 - op.left);
            uint32_t* d = reinterpret_cast<uint32_t*>(base + size_t(y) * pitch) + op.x0;
            if (op.mode == SDL_BLENDMODE_NONE && !tinted) {
                std::copy(s, s + n, d);
            } else if (op.mode == SDL_BLENDMODE_BLEND && !tinted) {
                for (int x = 0; x < n; ++x) {
                    // Clear pixels leave the target alone and opaque ones are copied, so the blend
                    // is computed only for those in between.
                    const uint32_t p = s[x], a = p >> 24;
                    if (a == 255)
                        d[x] = p;
                    else if (a != 0)
                        d[x] = blendPixel(p, d[x], a);
                }
            } else {
                for (int x = 0; x < n; ++x) {
                    const uint32_t q = s[x];
                    // Adding 127 before dividing rounds to the nearest value. Alpha 200 at opacity
                    // 128 gives 25727 / 255, which is 100.
                    const uint32_t a = ((q >> 24) * c.a + 127) / 255;
                    const uint32_t p = (a << 24) | ((((q >> 16) & 0xff) * c.r + 127) / 255) << 16 |
                                       ((((q >> 8) & 0xff) * c.g + 127) / 255) << 8 |
                                       (((q & 0xff) * c.b + 127) / 255);
                    if (op.mode == SDL_BLENDMODE_NONE) {
                        d[x] = p;
                    } else if (a == 0) {
                        continue;
                    } else if (op.mode == SDL_BLENDMODE_ADD) {
                        const uint32_t t = d[x];
                        // The source is weighted by its alpha and the sum capped at 255: 150 at
                        // alpha 128 adds 75, and 200 + 75 stays at 255. The target's own alpha is
                        // kept.
                        auto add = [&](int shift) {
                            const uint32_t v =
                                ((t >> shift) & 0xff) + (((p >> shift) & 0xff) * a + 127) / 255;
                            return std::min<uint32_t>(255, v) << shift;
                        };
                        d[x] = (t & 0xff000000u) | add(16) | add(8) | add(0);
                    } else {
                        d[x] = a == 255 ? p : blendPixel(p, d[x], a);
                    }
                }
            }
        }
    }
}

}  // namespace engine
