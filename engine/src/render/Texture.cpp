/*
 * Turns pixel data into reference-counted textures backed by an ARGB8888 surface, either at once
 * or when a decode finishes. A texture made from a surface or raw bytes has its pixels from the
 * start, while a pending one knows only its size and path. For the latter, isReady() drives the
 * work: it restarts a decode after releasePixels() and calls adopt() once the result is done.
 * These steps run inside const methods, so a query can change the surface.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "render/ImageDecoder.h"

namespace engine {
namespace {

std::atomic<uint64_t> g_nextSerial{1};

}  // namespace

// Expects 32-bit pixels with alpha in the top byte. ANDing a row keeps that byte at 0xff only if
// each pixel has full alpha; a single 0x80 leaves 0x80, and the scan stops after that row.
bool Texture::isFullyOpaque(SDL_Surface* s) {
    const auto* row = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        const auto* p = reinterpret_cast<const uint32_t*>(row);
        uint32_t all = 0xffffffffu;
        for (int x = 0; x < s->w; ++x) all &= p[x];
        if ((all >> 24) != 0xff) return false;
    }
    return true;
}

// Takes ownership of the surface even on failure, so the caller must not free or use it
// afterwards.
Texture* Texture::createWithSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            logWarn("image conversion failed: %s", SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    if (surface->w <= 0 || surface->h <= 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture();
    if (!texture) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->opaque_ = isFullyOpaque(surface);
    texture->serial_ = g_nextSerial++;
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithRGBA(int width, int height, const uint8_t* rgba, int pitch) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    // A pitch of zero or less means tightly packed rows.
    if (pitch <= 0) pitch = width * 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * pitch;
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        // Bytes 11 22 33 ff become the word 0xff112233.
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
    }
    return createWithSurface(s);
}

Texture* Texture::createPending(int width, int height, std::shared_ptr<DecodedImage> pending) {
    if (width <= 0 || height <= 0 || !pending) return nullptr;
    auto* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    // The path must be copied before the next line moves the pointer away; reload() needs it
    // later.
    texture->path_ = pending->path;
    texture->pending_ = std::move(pending);
    texture->reloadable_ = true;
    texture->serial_ = g_nextSerial++;
    texture->autorelease();
    return texture;
}

bool Texture::isReady() const {
    // Must come first: released pixels leave pending_ empty, which would otherwise read as ready.
    if (released_) reload();
    if (pending_ && pending_->isDone()) adopt();
    return !pending_;
}

void Texture::releasePixels() {
    if (!canReleasePixels()) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    released_ = true;
}

// Clearing the flag first means later isReady() calls poll this decode instead of starting
// another.
void Texture::reload() const {
    released_ = false;
    pending_ = ImageDecoder::instance().decode(path_);
}

void Texture::adopt() const {
    bool opaque = false;
    SDL_Surface* s = pending_->take(opaque);
    // Copied because reset() may destroy the image that holds it.
    const std::string path = pending_->path;
    pending_.reset();
    // The size was already promised to callers, so a picture of other dimensions counts as a
    // failed decode.
    if (s && (s->w != width_ || s->h != height_)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        logWarn("not an image: %s", path.c_str());
        // A failed decode becomes a fully transparent surface of the promised size; if even that
        // cannot be created, surface_ stays null.
        s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) SDL_FillRect(s, nullptr, 0);
        opaque = false;
    }
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    surface_ = s;
    opaque_ = opaque;
}

Texture::~Texture() {
    Renderer::forgetTexture(serial_);
    if (surface_) SDL_FreeSurface(surface_);
}

Size Texture::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    // A factor of zero or less counts as 1, which avoids dividing by zero; 200 pixels at factor 2
    // give 100.
    if (scale <= 0) scale = 1;
    return Size(width_ / scale, height_ / scale);
}

Color4B Texture::getPixel(int x, int y) const {
    settle();
    // Missing pixels and out-of-range coordinates both read as transparent black.
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return Color4B(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
}

bool Texture::savePNG(const std::string& path) const {
    settle();
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        logWarn("could not save %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
