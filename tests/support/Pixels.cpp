/*
 * Reads pictures back as pixels and writes simple pictures for tests. A decoded file and an
 * offscreen render both end in fromSurface, which turns an SDL surface into the packed rows that
 * at and atPoint look colours up in. writeImage goes the other way, from a colour function through
 * an engine Texture to a PNG.
 */
#include "support/Pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace testsupport {
namespace {

// Takes over s and frees it; image comes back with the pixels added, or as it was passed when s is
// null or cannot be converted.
PixelImage fromSurface(SDL_Surface* s, PixelImage image);

}  // namespace

PixelImage PixelImage::load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return PixelImage();
    // The design size stays 0 for a file, so atPoint counts one pixel per point.
    return fromSurface(s, PixelImage());
}

PixelImage PixelImage::renderRunningScene() {
    auto* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    auto renderer = engine::Renderer::createOffscreen(static_cast<int>(std::lround(frame.width)),
                                                      static_cast<int>(std::lround(frame.height)));
    if (!renderer) return PixelImage();
    renderer->render(director->getRunningScene());
    // The design size must be stored along with the pixels, as atPoint scales by it.
    PixelImage image;
    image.designWidth = renderer->getViewSize().width;
    image.designHeight = renderer->getViewSize().height;
    return fromSurface(renderer->readPixels(), image);
}

namespace {

PixelImage fromSurface(SDL_Surface* s, PixelImage image) {
    if (!s) return image;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return image;
    std::vector<uint32_t> px(static_cast<size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        // pitch is the length of a row in bytes and can exceed 4 * w, so rows are copied one at a
        // time to drop the padding.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        std::copy(row, row + argb->w, px.begin() + static_cast<long>(size_t(y) * argb->w));
    }
    image.assign(argb->w, argb->h, std::move(px));
    SDL_FreeSurface(argb);
    return image;
}

}  // namespace

void PixelImage::assign(int width, int height, std::vector<uint32_t> argb) {
    width_ = width;
    height_ = height;
    argb_ = std::move(argb);
}

engine::Color4B PixelImage::at(int x, int y) const {
    // Outside the picture the answer is transparent black, the same as a fully transparent black
    // pixel inside it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return engine::Color4B(0, 0, 0, 0);
    const uint32_t p = argb_[static_cast<size_t>(y) * width_ + x];
    // 0x80FF4000 comes out as red 255, green 64, blue 0, alpha 128.
    return engine::Color4B(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
}

// Scales from points to pixels and turns y over. With a design size of 768 x 1024 and a picture of
// 384 x 512, the point (100, 1000) is pixel (50, 12), since (1024 - 1000) * 0.5 = 12.
engine::Color4B PixelImage::atPoint(float x, float y) const {
    const float sx = designWidth > 0 ? width_ / designWidth : 1;
    const float sy = designHeight > 0 ? height_ / designHeight : 1;
    const float top = designHeight > 0 ? designHeight : static_cast<float>(height_);
    return at(static_cast<int>(std::floor(x * sx)), static_cast<int>(std::floor((top - y) * sy)));
}

bool writeImage(const std::string& path, int w, int h,
                const std::function<engine::Color4B(int x, int y)>& fn) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = fn(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    engine::Texture* t = engine::Texture::createWithRGBA(w, h, rgba.data());
    return t && t->savePNG(path);
}

bool writeSolidImage(const std::string& path, int w, int h, const engine::Color4B& color) {
    return writeImage(path, w, h, [&](int, int) { return color; });
}

// Alpha counts like the colours, and the limit is inclusive: with a tolerance of 3, 250 matches
// 253 but not 254.
bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace testsupport
