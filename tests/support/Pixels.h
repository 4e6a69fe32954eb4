#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {
class Node;
}

namespace testsupport {

// A picture read back for a few pixel checks (top-down rows).
class PixelImage {
public:
    // Any image SDL_image can decode; empty when it cannot.
    static PixelImage load(const std::string& path);
    // The running scene drawn offscreen at the director's frame size.
    static PixelImage renderRunningScene();

    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    engine::Color4B at(int x, int y) const;
    // The pixel under a design point (origin lower-left), for scene renders.
    engine::Color4B atPoint(float x, float y) const;

    // Rows top-down, 0xAARRGGBB.
    void assign(int width, int height, std::vector<uint32_t> argb);

    float designWidth = 0;
    float designHeight = 0;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> argb_;
};

// Writes a PNG of w x h pixels, colour from fn(x, y) with y counted from the top.
bool writeImage(const std::string& path, int w, int h,
                const std::function<engine::Color4B(int x, int y)>& fn);
bool writeSolidImage(const std::string& path, int w, int h, const engine::Color4B& color);

// Close enough for colours that went through blending and rounding.
bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3);

}  // namespace testsupport
