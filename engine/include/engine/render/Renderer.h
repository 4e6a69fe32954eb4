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
#include "engine/render/FrameBudget.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class CopyCache;
class Node;
class OffscreenTarget;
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
    void setHoldsFramesWhileDecoding(bool hold) { budget_.setHolding(hold); }
    // False when the last render() held the frame before.
    bool drewLastFrame() const { return drewLast_; }
    // Drawing that must first make a picture (a stretched copy, a text
    // raster) asks this frame's budget before it starts and says when it is
    // through; see FrameBudget. The calls below are the budget's own.
    FrameBudget& getFrameBudget() { return budget_; }
    bool beginPreparing(double estimateMs = 0) { return budget_.begin(estimateMs); }
    void endPreparing() { budget_.end(); }
    bool hasPreparingTime() const { return budget_.hasTime(); }
    void leaveFrameUnready() { budget_.leaveFrameUnready(); }
    void setFrameStart(std::chrono::steady_clock::time_point start) { budget_.setFrameStart(start); }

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
    Renderer();
    // Whether the texture's pixels are there to make a copy from; a renderer
    // that holds frames does not wait for them.
    bool sourceReady(Texture* texture);
    void applyClip();
    void currentClip(int& left, int& top, int& right, int& bottom) const;
    // SDL's queue into the target.
    void flushQueued();
    // Our recorded drawing into the target.
    void runRecorded();
    // Both.
    void syncTarget();

    std::unique_ptr<CopyCache> copies_;
    std::unique_ptr<OffscreenTarget> target_;  // offscreen only
    FrameBudget budget_;
    SDL_Renderer* sdl_ = nullptr;
    bool software_ = false;
    bool queued_ = false;  // SDL has drawing that did not reach the target yet
    bool drewLast_ = false;
    // The scene drawn last: when another one is drawn, the images that only
    // the image cache still holds (those of the scenes that went) are dropped.
    const Scene* lastScene_ = nullptr;
    // Within a scene, what closed popups showed is dropped every so often too.
    unsigned framesSinceSweep_ = 0;
    unsigned long frames_ = 0;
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
