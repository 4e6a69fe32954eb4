#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/CopyCache.h"
#include "render/ImageDecoder.h"
#include "render/OffscreenTarget.h"

namespace engine {
namespace {

// Every two seconds or so at 60 Hz.
constexpr unsigned kSweepFrames = 120;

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

Renderer::Renderer() : copies_(new CopyCache()) {
    viewSize_ = Director::getInstance()->getDesignResolutionSize();
}

Renderer::~Renderer() {
    // The copies' textures belong to SDL's renderer: they go first.
    copies_->dropAll();
    if (sdl_) SDL_DestroyRenderer(sdl_);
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

std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->target_ = OffscreenTarget::create(widthPixels, heightPixels);
    if (!r->target_) {
        logError("no offscreen surface %dx%d: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    r->sdl_ = SDL_CreateSoftwareRenderer(r->target_->surface());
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

void Renderer::forgetTexture(uint64_t serial) {
    CopyCache::forgetEverywhere(serial);
}

void Renderer::clear(const Color4B& color) {
    if (target_) {
        flushQueued();
        target_->clear(color);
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

bool Renderer::sourceReady(Texture* texture) {
    copies_->noteSourceUse(texture->getSerial(), frames_);
    if (!budget_.isHolding() || texture->isReady()) return true;
    budget_.leaveFrameUnready();
    return false;
}

void Renderer::render(Scene* scene, Node* overlay, const Color4B& background) {
    drewLast_ = !(budget_.isHolding() && ImageDecoder::instance().pendingCount() > 0);
    if (!drewLast_) return;
    budget_.startFrame();
    if (!target_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        if (w != pixelWidth_ || h != pixelHeight_) {
            pixelWidth_ = w;
            pixelHeight_ = h;
            setViewSize(viewSize_);
        }
    }
    ++frames_;
    if (scene != lastScene_ || ++framesSinceSweep_ >= kSweepFrames) {
        lastScene_ = scene;
        framesSinceSweep_ = 0;
        ImageCache::getInstance()->removeUnusedImages();
        // A screen's renderer draws from its own copies: the decoded pictures
        // behind them go once no new copy was made from them for a while.
        if (budget_.isHolding()) copies_->releaseIdlePixels(frames_, kSweepFrames);
    }
    clips_.clear();
    clear(background);
    if (scene) scene->visit(*this, AffineTransform::IDENTITY, 255, false);
    if (overlay) overlay->visit(*this, AffineTransform::IDENTITY, 255, false);
    if (budget_.isFrameUnready()) {
        // Not shown: the window keeps its last frame; an offscreen target
        // drops what was recorded.
        if (target_) target_->dropFrame();
        flushQueued();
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
    syncTarget();
    target_->forgetContents();  // the caller may draw into it
    return target_->surface();
}

SDL_Surface* Renderer::readPixels() {
    if (target_) {
        syncTarget();
        return SDL_ConvertSurfaceFormat(target_->surface(), SDL_PIXELFORMAT_ARGB8888, 0);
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
        custom = true;
    }
    ++drawCalls_;

    if (custom && target_) {
        // Blend factors SDL cannot express: composite by hand into our own surface.
        if (!sourceReady(texture)) return;
        syncTarget();
        target_->forgetContents();
        SDL_Surface* s = stretchedCopy(texture->getSurface(), src, w, h, fx, fy);
        if (!s) return;
        target_->composite(s, left, top, PixelClip{cl, ct, cr, cb}, color, opacity, blend);
        freeCopy(s);
        return;
    }

    SDL_Texture* sdlTexture = nullptr;
    SDL_Rect srcRect = src;
    bool bakeFlip = false;
    if (software_ && (target_ || w != src.w || h != src.h || fx || fy)) {
        const CopyKey key{texture->getSerial(), src.x, src.y, src.w, src.h, w, h, fx, fy};
        CopyCache::Copy* copy = copies_->find(key);
        if (!copy) {
            // A stretched copy with its runs costs about 4 ms per million pixels
            // here, and a little whatever its size.
            if (!sourceReady(texture) || !budget_.begin(0.1 + double(w) * double(h) * 4e-6)) return;
            const size_t bytes = size_t(w) * size_t(h) * 4;
            copies_->makeRoom(key.serial, bytes);
            SDL_Surface* s = stretchedCopy(texture->getSurface(), src, w, h, fx, fy);
            budget_.end();
            if (!s) return;
            SDL_Texture* t = nullptr;
            if (target_) {
                attachRuns(s);
            } else {
                t = SDL_CreateTextureFromSurface(sdl_, s);
                freeCopy(s);
                s = nullptr;
                if (!t) return;
            }
            copy = &copies_->add(key, s, t, bytes);
        }
        copies_->markUsed(*copy);
        if (target_) {
            target_->recordBlit(copy->surface, copy->id, left, top, PixelClip{cl, ct, cr, cb}, color, opacity,
                                mode);
            return;
        }
        sdlTexture = copy->texture;
        srcRect = SDL_Rect{0, 0, w, h};
        bakeFlip = true;
    } else {
        sdlTexture = copies_->findUpload(texture->getSerial());
        if (!sdlTexture) {
            if (!sourceReady(texture)) return;
            sdlTexture = SDL_CreateTextureFromSurface(sdl_, texture->getSurface());
            if (!sdlTexture) return;
            copies_->addUpload(texture->getSerial(), sdlTexture);
        }
    }
    SDL_SetTextureBlendMode(sdlTexture, mode);
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, opacity);
    SDL_Rect dst{left, top, w, h};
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
        int cl, ct, cr, cb;
        currentClip(cl, ct, cr, cb);
        target_->recordFill(r.x, r.y, r.w, r.h, PixelClip{cl, ct, cr, cb}, color);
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
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    ++drawCalls_;
    if (target_) {
        runRecorded();
        target_->forgetContents();
    }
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
    if (closed) px.push_back(px.front());
    ++drawCalls_;
    if (target_) {
        runRecorded();
        target_->forgetContents();
    }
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

void Renderer::syncTarget() {
    if (!target_) return;
    flushQueued();
    runRecorded();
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

void Renderer::runRecorded() {
    if (target_->run()) copies_->freeRetired();
}

}  // namespace engine
