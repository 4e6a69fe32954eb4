#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/BlendFunc.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class Node;
class Scene;
class Texture;

// Draws the scene graph with SDL's renderer, either into a window or into an
// offscreen surface of its own (SDL's software renderer, no display needed).
// It shows the points of its view area (by default the design size, origin
// lower-left) stretched over its pixels, per axis, as the director's exact
// fit does. Nodes call the drawing operations below from draw(); all points
// given to them are world points. Main thread only.
class Renderer {
public:
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool software);
    static std::unique_ptr<Renderer> createOffscreen(int widthPixels, int heightPixels);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int getPixelWidth() const { return pixelWidth_; }
    int getPixelHeight() const { return pixelHeight_; }
    // The area in points that the output shows. Defaults to the director's design size.
    void setViewSize(const Size& points);
    const Size& getViewSize() const { return viewSize_; }
    // Pixels per point, per axis.
    Vec2 getPointScale() const { return scale_; }
    // Pixels per point at which text is rasterised for this output.
    float getTextScale() const;
    bool isOffscreen() const { return target_ != nullptr; }

    // Clear, visit the scene, present (windows) or flush (offscreen).
    void render(Scene* scene, const Color4B& background = Color4B::BLACK);
    // The same with a node drawn over the scene, such as what a host shows over the game.
    void render(Scene* scene, Node* overlay, const Color4B& background = Color4B::BLACK);
    void clear(const Color4B& color);
    // Visits the node (and its children) as if its parent's world transform were `parentTransform`.
    void renderNode(Node* node, const AffineTransform& parentTransform, uint8_t parentOpacity = 255);
    void present();
    // A renderer for the screen may show its last frame again while pictures
    // are still decoding, instead of waiting for them; one that makes
    // pictures (captures, snapshots, tests) waits, as it does by default.
    void setHoldsFramesWhileDecoding(bool hold) { holdsWhileDecoding_ = hold; }
    // False when the last render() held the frame before.
    bool drewLastFrame() const { return drewLast_; }
    // Drawing that must first make a picture (a stretched copy, a text
    // raster) asks before it starts and says when it is through. A renderer
    // that holds frames gives each frame a few milliseconds of such work;
    // past them the frame is not shown (the last one shows again) and what
    // is left is made in the next frames. Others always go ahead.
    // `estimateMs`: what the work is expected to take, when known; work that
    // would overrun the frame's share waits for the next frame (unless it is
    // the frame's first, so that every frame gets somewhere).
    bool beginPreparing(double estimateMs = 0);
    void endPreparing();
    // Between two steps of one piece of such work: whether the frame has time left.
    bool hasPreparingTime() const;
    // Work stopped part way: the frame is not shown.
    void leaveFrameUnready() { unready_ = true; }
    // When the frame began (before its timers, touches and new screens): a
    // frame that is late already starts no picture work, unless the frame
    // before it made none either, so that every second frame gets somewhere.
    void setFrameStart(std::chrono::steady_clock::time_point start);

    // Offscreen target surface (ARGB); null for windows. Flushes pending drawing first.
    SDL_Surface* getTargetSurface();
    // A copy of what was drawn, as a new ARGB surface the caller frees.
    SDL_Surface* readPixels();
    bool savePNG(const std::string& path);
    // RGB JPEG; the file is replaced atomically.
    bool saveJPEG(const std::string& path, int quality = 90);

    // --- drawing operations for nodes
    // Draws `sourcePixels` of the texture over the node-space rectangle `dest`.
    void drawTexture(Texture* texture, const Rect& sourcePixels, const AffineTransform& world,
                     const Rect& dest, const Color3B& color, uint8_t opacity,
                     const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED, bool flipX = false,
                     bool flipY = false);
    void fillRect(const AffineTransform& world, const Rect& rect, const Color4B& color);
    // Convex polygon in node space.
    void fillPolygon(const AffineTransform& world, const std::vector<Vec2>& points, const Color4B& color);
    void drawPolyline(const AffineTransform& world, const std::vector<Vec2>& points, bool closed,
                      const Color4B& color);

    // Clipping in world points; each push narrows the current clip.
    void pushClip(const Rect& worldRect);
    void popClip();
    // Nothing can show under the current clip.
    bool isClippedOut() const;
    // The current clip in world points (the whole view when none).
    Rect getClipWorldRect() const;

    Vec2 worldToPixel(const Vec2& world) const;

    // Called by a texture that goes away: every renderer drops its copies.
    static void forgetTexture(uint64_t serial);
    // Drawing calls issued since creation (for tests and statistics).
    unsigned long getDrawCallCount() const { return drawCalls_; }

private:
    // The scene drawn last: when another one is drawn, the images that only
    // the image cache still holds (those of the scenes that went) are dropped.
    const Scene* lastScene_ = nullptr;
    // Within a scene, what closed popups showed is dropped every so often too.
    unsigned framesSinceSweep_ = 0;
    unsigned long frames_ = 0;
    // Whether the texture's pixels are there to make a copy from; a renderer
    // that holds frames does not wait for them.
    bool sourceReady(Texture* texture);
    bool holdsWhileDecoding_ = false;
    bool drewLast_ = false;
    bool unready_ = false;       // this frame left pictures unmade
    double preparedMs_ = 0;      // spent making pictures in this frame
    double preparingSince_ = 0;  // steady clock, ms
    double frameBeganMs_ = 0;    // steady clock; 0: not told
    bool preparedThisFrame_ = false;
    bool preparedLastFrame_ = false;
    bool frameIsLate(double estimateMs) const;

    struct Impl;
    Renderer();
    void applyClip();
    // Offscreen targets: our own loops, which beat SDL's software blits.
    void flushQueued();
    // Runs SDL's queue and our recorded blits into the target.
    void syncTarget();
    void runOps();
    void currentClip(int& left, int& top, int& right, int& bottom) const;
    void blitDirect(SDL_Surface* source, uint64_t sourceId, int left, int top, const Color3B& color,
                    uint8_t opacity, int mode);
    void fillDirect(int left, int top, int w, int h, const Color4B& color);

    std::unique_ptr<Impl> impl_;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* target_ = nullptr;  // owned, offscreen only
    bool software_ = false;
    bool queued_ = false;  // SDL has drawing that did not reach the target yet
    // Offscreen drawing is recorded for the frame and run at once, so that
    // everything under a full-frame opaque picture can be skipped.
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
    void runOps(const Op* begin, const Op* end);
    std::vector<Op> ops_;
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
    // Most frames repeat most of the last one: the screen under a popup, the
    // popup itself. The frame's first batch of drawing is compared with the
    // last frame's; a stable leading part is kept as a picture and copied in,
    // and a frame equal to what the target already shows is not drawn at all.
    bool frameStart_ = false;
    bool targetKnown_ = false;     // the target shows exactly lastOps_
    std::vector<Op> lastOps_;      // the last frame's first batch
    std::vector<Op> keptOps_;      // what `kept_` shows
    SDL_Surface* kept_ = nullptr;  // owned
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    Size viewSize_;
    Vec2 scale_{1, 1};
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<PixelRect> clips_;
    unsigned long drawCalls_ = 0;
};

}  // namespace engine
