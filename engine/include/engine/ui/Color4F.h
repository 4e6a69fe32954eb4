/*
 * Carries colours as floats, dividing bytes by 255 on the way in and clamping and rounding on the
 * way back.
 */
#pragma once

#include "engine/base/Color.h"

namespace engine {

// A colour with float components from 0 to 1.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    Color4B toColor4B() const;
};

inline Color4B Color4F::toColor4B() const {
    // Clamping comes first because casting an out-of-range float to uint8_t is undefined; adding
    // 0.5 makes the truncating cast round, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255 + 0.5f); };
    return Color4B(byte(r), byte(g), byte(b), byte(a));
}

}  // namespace engine
