#include "render/CopyCache.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "engine/render/ImageCache.h"
#include "engine/render/Stretch.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::vector<CopyCache*>& liveCaches() {
    static std::vector<CopyCache*> list;
    return list;
}

constexpr size_t kScaledBudgetBytes = size_t(192) << 20;
// A texture keeps a few copies (a sprite that scales makes a new one each
// frame); small ones more, since a nine-slice picture alone needs nine and
// cells drawn at rounded sizes a few each.
constexpr size_t kScaledPerTexture = 4;
constexpr size_t kSmallCopiesPerTexture = 32;
constexpr size_t kSmallCopiesBytes = size_t(4) << 20;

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

}  // namespace

void freeCopy(SDL_Surface* s) {
    auto* info = static_cast<CopyInfo*>(s->userdata);
    s->userdata = nullptr;
    SDL_FreeSurface(s);
    if (!info) return;
    if (info->mapping) munmap(info->mapping, info->mappingBytes);
    delete info;
}

SDL_Surface* stretchedCopy(SDL_Surface* surface, const SDL_Rect& src, int w, int h, bool fx, bool fy) {
    SDL_Surface* out = newCopySurface(w, h);
    if (!out) return nullptr;
    SDL_Rect s = src;
    if (s.w == w && s.h == h) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, &s, out, nullptr);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    } else if (!stretchBilinearPooled(surface, s, out) &&
               SDL_SoftStretchLinear(surface, &s, out, nullptr) != 0) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(surface, &s, out, nullptr);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    }
    if (fx || fy) flipSurface(out, fx, fy);
    return out;
}

CopyCache::CopyCache() {
    liveCaches().push_back(this);
}

CopyCache::~CopyCache() {
    auto& list = liveCaches();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    dropAll();
}

void CopyCache::forgetEverywhere(uint64_t serial) {
    for (CopyCache* c : liveCaches()) c->forget(serial);
}

void CopyCache::makeRoom(uint64_t serial, size_t bytes) {
    for (;;) {
        auto& siblings = bySerial_[serial];
        size_t siblingBytes = bytes;
        for (auto& k : siblings) siblingBytes += copies_[k].bytes;
        if (siblings.size() < kScaledPerTexture ||
            (siblings.size() < kSmallCopiesPerTexture && siblingBytes <= kSmallCopiesBytes))
            break;
        CopyKey oldest = siblings.front();
        for (auto& k : siblings)
            if (copies_[k].lastUse < copies_[oldest].lastUse) oldest = k;
        drop(oldest);
    }
    while (bytes_ + bytes > kScaledBudgetBytes && !copies_.empty()) evictOldest();
}

CopyCache::Copy& CopyCache::add(const CopyKey& key, SDL_Surface* surface, SDL_Texture* texture,
                                size_t bytes) {
    Copy entry;
    entry.surface = surface;
    entry.texture = texture;
    entry.bytes = bytes;
    entry.id = nextId_++;
    Copy& copy = copies_.emplace(key, entry).first->second;
    bySerial_[key.serial].push_back(key);
    bytes_ += bytes;
    return copy;
}

SDL_Texture* CopyCache::findUpload(uint64_t serial) const {
    auto it = uploads_.find(serial);
    return it == uploads_.end() ? nullptr : it->second;
}

void CopyCache::addUpload(uint64_t serial, SDL_Texture* texture) {
    uploads_.emplace(serial, texture);
}

void CopyCache::releaseIdlePixels(unsigned long frame, unsigned long idleFrames) {
    ImageCache::getInstance()->releaseIdlePixels([this, frame, idleFrames](const Texture& t) {
        const uint64_t serial = t.getSerial();
        if (!bySerial_.count(serial) && !uploads_.count(serial)) return false;
        auto used = lastSourceUse_.find(serial);
        return used == lastSourceUse_.end() || used->second + idleFrames <= frame;
    });
}

void CopyCache::freeRetired() {
    for (SDL_Surface* s : retired_) freeCopy(s);
    retired_.clear();
}

void CopyCache::drop(const CopyKey& key) {
    auto it = copies_.find(key);
    if (it == copies_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.surface) retired_.push_back(it->second.surface);
    bytes_ -= it->second.bytes;
    copies_.erase(it);
    auto list = bySerial_.find(key.serial);
    if (list != bySerial_.end()) {
        auto& v = list->second;
        v.erase(std::remove(v.begin(), v.end(), key), v.end());
        if (v.empty()) bySerial_.erase(list);
    }
}

void CopyCache::forget(uint64_t serial) {
    lastSourceUse_.erase(serial);
    auto up = uploads_.find(serial);
    if (up != uploads_.end()) {
        SDL_DestroyTexture(up->second);
        uploads_.erase(up);
    }
    auto list = bySerial_.find(serial);
    if (list == bySerial_.end()) return;
    std::vector<CopyKey> keys = list->second;
    for (auto& k : keys) drop(k);
}

void CopyCache::dropAll() {
    for (auto& u : uploads_) SDL_DestroyTexture(u.second);
    uploads_.clear();
    for (auto& c : copies_) {
        if (c.second.texture) SDL_DestroyTexture(c.second.texture);
        if (c.second.surface) freeCopy(c.second.surface);
    }
    copies_.clear();
    bySerial_.clear();
    bytes_ = 0;
    freeRetired();
}

void CopyCache::evictOldest() {
    auto oldest = copies_.end();
    for (auto it = copies_.begin(); it != copies_.end(); ++it)
        if (oldest == copies_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest != copies_.end()) {
        CopyKey key = oldest->first;
        drop(key);
    }
}

}  // namespace engine
