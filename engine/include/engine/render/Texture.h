#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

struct SDL_Surface;

namespace engine {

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
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels divided by the director's content scale factor.
    Size getContentSize() const;
    // Opaque when every pixel has alpha 255; such images are copied without blending.
    bool isOpaque() const { return opaque_; }
    // Top-down pixel coordinates; transparent black outside.
    Color4B getPixel(int x, int y) const;

    SDL_Surface* getSurface() const { return surface_; }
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
    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
    uint64_t serial_ = 0;
    std::string path_;
};

}  // namespace engine
