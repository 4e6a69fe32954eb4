#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"

struct SDL_Surface;

namespace engine {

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

// Finds the runs of a stretched copy made for an offscreen target.
void attachRuns(SDL_Surface* copy);

// The current clip in target pixels, right and bottom exclusive.
struct PixelClip {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// An offscreen renderer's ARGB surface, drawn with our own loops, which beat
// SDL's software blits. A frame's drawing is recorded and run at once, so
// that everything under a full-frame opaque picture can be skipped. Most
// frames repeat most of the last one: the screen under a popup, the popup
// itself. The frame's first batch of drawing is compared with the last
// frame's; a stable leading part is kept as a picture and copied in, and a
// frame equal to what the target already shows is not drawn at all.
class OffscreenTarget {
public:
    static std::unique_ptr<OffscreenTarget> create(int widthPixels, int heightPixels);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Surface* surface() const { return surface_; }

    // Starts a frame: what was recorded goes, the target is cleared to `color`.
    void clear(const Color4B& color);
    // Records a 1:1 blit of a copy whose pixels `sourceId` names, its corner at (left, top).
    void recordBlit(SDL_Surface* source, uint64_t sourceId, int left, int top, const PixelClip& clip,
                    const Color3B& color, uint8_t opacity, int mode);
    void recordFill(int left, int top, int w, int h, const PixelClip& clip, const Color4B& color);
    // Runs what was recorded into the surface; false when there was nothing.
    bool run();
    // The frame is not shown: what was recorded goes.
    void dropFrame();
    // Something else drew into the surface.
    void forgetContents() { known_ = false; }
    // Blends `copy`, its corner at (left, top), with factors SDL cannot express.
    void composite(SDL_Surface* copy, int left, int top, const PixelClip& clip, const Color3B& color,
                   uint8_t opacity, const BlendFunc& blend);

private:
    struct Op {
        SDL_Surface* source = nullptr;       // null: a fill
        uint64_t sourceId = 0;               // names the source's pixels, which never change
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clipped target area
        int left = 0, top = 0;               // where the source's corner lands
        Color4B color;
        int mode = 0;
        bool opaque = false;
        bool clear = false;  // sets the pixels to the colour, alpha included
        bool operator==(const Op& o) const;
    };

    OffscreenTarget() = default;
    static bool placeOp(Op& op, int left, int top, int w, int h, const PixelClip& clip);
    void runOps(const Op* begin, const Op* end);

    SDL_Surface* surface_ = nullptr;  // owned
    int width_ = 0;
    int height_ = 0;
    std::vector<Op> ops_;
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
    bool frameStart_ = false;
    bool known_ = false;           // the surface shows exactly lastOps_
    std::vector<Op> lastOps_;      // the last frame's first batch
    std::vector<Op> keptOps_;      // what `kept_` shows
    SDL_Surface* kept_ = nullptr;  // owned
};

}  // namespace engine
