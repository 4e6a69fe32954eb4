#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

struct SDL_Surface;

namespace engine {

struct DecodedImage;

// Decoded pixels of one image (32-bit ARGB, straight alpha), independent of
// any window. Renderers upload it on first use and forget their copies when
// the texture goes.
class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to ARGB when needed); null
    // when the surface is null or cannot be converted.
    static Texture* createWithSurface(SDL_Surface* surface);
    // Rows top-down, `pitch` bytes apart, pixels as RGBA bytes.
    static Texture* createWithRGBA(int width, int height, const uint8_t* rgba, int pitch = 0);
    // A picture of the given size whose pixels arrive from `pending`; a
    // picture that fails to decode shows transparent.
    static Texture* createPending(int width, int height, std::shared_ptr<DecodedImage> pending);
    ~Texture() override;

    // Whether every pixel of an ARGB8888 surface has alpha 255.
    static bool isFullyOpaque(SDL_Surface* surface);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels divided by the director's content scale factor.
    Size getContentSize() const;
    // Opaque when every pixel has alpha 255; such images are copied without blending.
    bool isOpaque() const {
        if (pending_) adopt();
        return opaque_;
    }
    // Top-down pixel coordinates; transparent black outside.
    Color4B getPixel(int x, int y) const;

    SDL_Surface* getSurface() const {
        settle();
        return surface_;
    }
    // Whether the pixels are there without waiting for them; when they were
    // let go, asks for them again.
    bool isReady() const;
    // Lets go of the decoded pixels of a picture that can be decoded again
    // from its file (what renderers keep of it stays); they come back when
    // next asked for.
    void releasePixels();
    bool canReleasePixels() const { return reloadable_ && !pending_ && surface_; }
    // Unique for the life of the process (addresses get reused, serials do not).
    uint64_t getSerial() const { return serial_; }
    // Where it was loaded from, empty for made-up textures.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Saves as PNG; false on failure.
    bool savePNG(const std::string& path) const;

protected:
    Texture() = default;

private:
    // Takes the decoded pixels, waiting for them when they are not there yet.
    void settle() const {
        if (released_) reload();
        if (pending_) adopt();
    }
    void adopt() const;
    void reload() const;

    mutable SDL_Surface* surface_ = nullptr;
    mutable std::shared_ptr<DecodedImage> pending_;
    int width_ = 0;
    int height_ = 0;
    mutable bool opaque_ = false;
    bool reloadable_ = false;
    mutable bool released_ = false;
    uint64_t serial_ = 0;
    std::string path_;
};

}  // namespace engine
