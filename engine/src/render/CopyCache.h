#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/OffscreenTarget.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// What a stretched copy carries in its user data: its runs, and the mapping
// that holds its pixels when it has one of its own.
struct CopyInfo {
    RowRuns runs;  // none yet while rowFirst is empty
    void* mapping = nullptr;
    size_t mappingBytes = 0;
};

// A new ARGB surface with `src` of `surface` stretched to w x h and flipped;
// free it with freeCopy.
SDL_Surface* stretchedCopy(SDL_Surface* surface, const SDL_Rect& src, int w, int h, bool fx, bool fy);
void freeCopy(SDL_Surface* copy);

// Which part of which texture, at what pixel size and flip.
struct CopyKey {
    uint64_t serial;
    int sx, sy, sw, sh, w, h;
    bool fx, fy;
    bool operator==(const CopyKey& o) const {
        return serial == o.serial && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && w == o.w &&
               h == o.h && fx == o.fx && fy == o.fy;
    }
};

struct CopyKeyHash {
    size_t operator()(const CopyKey& k) const {
        size_t h = std::hash<uint64_t>()(k.serial);
        for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, int(k.fx) | int(k.fy) << 1})
            h = h * 1000003u ^ std::hash<int>()(v);
        return h;
    }
};

// A software renderer's stretched copies: SDL's scaled blits are nearest
// neighbour and slow, so each texture is stretched once (bilinear) to the
// pixel size it is drawn at and then copied 1:1. Also the renderer's plain
// uploads of whole textures. Every cache hears of textures that go away.
// Main thread only.
class CopyCache {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;  // offscreen targets blit these themselves
        uint64_t id = 0;                 // names the copy's pixels, which never change
        unsigned long lastUse = 0;
        size_t bytes = 0;
    };

    CopyCache();
    ~CopyCache();
    CopyCache(const CopyCache&) = delete;
    CopyCache& operator=(const CopyCache&) = delete;

    // A texture goes away: every cache drops what it made from it.
    static void forgetEverywhere(uint64_t serial);

    Copy* find(const CopyKey& key) {
        auto it = copies_.find(key);
        return it == copies_.end() ? nullptr : &it->second;
    }
    // Before a new copy of `bytes` of the texture: drops its oldest copies
    // past what one texture may keep, then the oldest of all past the budget.
    void makeRoom(uint64_t serial, size_t bytes);
    // Takes the surface (offscreen) or the texture (windows).
    Copy& add(const CopyKey& key, SDL_Surface* surface, SDL_Texture* texture, size_t bytes);
    void markUsed(Copy& copy) { copy.lastUse = ++useCounter_; }

    SDL_Texture* findUpload(uint64_t serial) const;
    void addUpload(uint64_t serial, SDL_Texture* texture);

    // A copy or upload is made from the texture in this frame.
    void noteSourceUse(uint64_t serial, unsigned long frame) { lastSourceUse_[serial] = frame; }
    // Lets the image cache drop the decoded pixels behind our copies once no
    // new copy was made from them for `idleFrames`.
    void releaseIdlePixels(unsigned long frame, unsigned long idleFrames);

    // Frees the copies dropped while recorded blits could still read them.
    void freeRetired();
    void dropAll();

private:
    void forget(uint64_t serial);
    void drop(const CopyKey& key);
    void evictOldest();

    std::unordered_map<uint64_t, SDL_Texture*> uploads_;
    std::unordered_map<uint64_t, unsigned long> lastSourceUse_;  // frame a copy was last made from it
    std::unordered_map<CopyKey, Copy, CopyKeyHash> copies_;
    std::unordered_map<uint64_t, std::vector<CopyKey>> bySerial_;
    size_t bytes_ = 0;
    unsigned long useCounter_ = 0;
    uint64_t nextId_ = 1;
    std::vector<SDL_Surface*> retired_;
};

}  // namespace engine
