#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A colour with 0-255 channels and an opacity from 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Rgba scaled(float f) const {
        return {std::min(255.f, r * f), std::min(255.f, g * f), std::min(255.f, b * f), a};
    }
    Rgba mixed(const Rgba& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

// Vertical gradient from `top` at y0 to `bottom` at y1 (pixel rows).
struct Gradient {
    Rgba top, bottom;
    float y0 = 0, y1 = 1;
    Rgba operator()(float, float y) const {
        float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.f, 1.f) : 0.f;
        return top.mixed(bottom, t);
    }
};

struct Solid {
    Rgba c;
    Rgba operator()(float, float) const { return c; }
};

// An RGBA8 picture with straight alpha. Shapes are given as signed distance
// functions in pixels (negative inside), which gives anti-aliased edges for free.
class Canvas {
public:
    Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }
    uint8_t* data() { return px_.data(); }
    const uint8_t* data() const { return px_.data(); }
    uint8_t alphaAt(int x, int y) const { return px_[(size_t(y) * w_ + x) * 4 + 3]; }

    void blend(int x, int y, const Rgba& c, float coverage) {
        float sa = c.a * coverage;
        if (sa <= 0.f) return;
        uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
        float da = p[3] / 255.f;
        float oa = sa + da * (1.f - sa);
        float keep = da * (1.f - sa);
        p[0] = uint8_t(std::clamp((c.r * sa + p[0] * keep) / oa, 0.f, 255.f) + 0.5f);
        p[1] = uint8_t(std::clamp((c.g * sa + p[1] * keep) / oa, 0.f, 255.f) + 0.5f);
        p[2] = uint8_t(std::clamp((c.b * sa + p[2] * keep) / oa, 0.f, 255.f) + 0.5f);
        p[3] = uint8_t(std::min(255.f, oa * 255.f + 0.5f));
    }

    // Paints the shape `sdf` inside the box (x0, y0)-(x1, y1). `soft` widens the
    // edge ramp (in pixels) for glows and shadows.
    template <class Sdf, class Paint>
    void fill(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint, float soft = 1.f) {
        int ix0 = std::max(0, int(std::floor(x0 - soft))), iy0 = std::max(0, int(std::floor(y0 - soft)));
        int ix1 = std::min(w_, int(std::ceil(x1 + soft))), iy1 = std::min(h_, int(std::ceil(y1 + soft)));
        for (int y = iy0; y < iy1; ++y) {
            float fy = y + 0.5f;
            for (int x = ix0; x < ix1; ++x) {
                float fx = x + 0.5f;
                float cov = std::clamp(0.5f - sdf(fx, fy) / soft, 0.f, 1.f);
                if (cov > 0.f) blend(x, y, paint(fx, fy), cov);
            }
        }
    }

    // Keeps only what lies inside the shape (alpha times its coverage).
    template <class Sdf>
    void clip(Sdf sdf) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float cov = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.f, 1.f);
                uint8_t& a = px_[(size_t(y) * w_ + x) * 4 + 3];
                a = uint8_t(a * cov + 0.5f);
            }
    }

    // Punches the shape out (alpha times one minus its coverage).
    template <class Sdf>
    void erase(float x0, float y0, float x1, float y1, Sdf sdf) {
        int ix0 = std::max(0, int(x0) - 1), iy0 = std::max(0, int(y0) - 1);
        int ix1 = std::min(w_, int(x1) + 2), iy1 = std::min(h_, int(y1) + 2);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                float cov = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.f, 1.f);
                uint8_t& a = px_[(size_t(y) * w_ + x) * 4 + 3];
                a = uint8_t(a * (1.f - cov) + 0.5f);
            }
    }

    // Paints white under every transparent or translucent pixel (for JPEG).
    void flattenOnWhite() {
        for (size_t i = 0; i < px_.size(); i += 4) {
            float a = px_[i + 3] / 255.f;
            for (int k = 0; k < 3; ++k) px_[i + k] = uint8_t(px_[i + k] * a + 255.f * (1.f - a) + 0.5f);
            px_[i + 3] = 255;
        }
    }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};
