#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Signed distance functions (pixels, negative inside) for the generator's shapes.
namespace shapes {

inline float roundRect(float px, float py, float cx, float cy, float hw, float hh, float r) {
    r = std::min({r, hw, hh});
    float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

inline float circle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

// Approximate distance to an axis-aligned ellipse; good enough for edges.
inline float ellipse(float px, float py, float cx, float cy, float rx, float ry) {
    float k = std::hypot((px - cx) / rx, (py - cy) / ry);
    return (k - 1.f) * std::min(rx, ry);
}

inline float capsule(float px, float py, float ax, float ay, float bx, float by, float r) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.f, 1.f) : 0.f;
    return std::hypot(pax - bax * h, pay - bay * h) - r;
}

struct Point {
    float x, y;
};

// Convex polygon, vertices in either winding order.
inline float convex(float px, float py, const std::vector<Point>& v) {
    float area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Point &a = v[i], &b = v[(i + 1) % v.size()];
        area += a.x * b.y - b.x * a.y;
    }
    float sign = area > 0 ? 1.f : -1.f;
    float d = -1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        const Point &a = v[i], &b = v[(i + 1) % v.size()];
        float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        if (len <= 0) continue;
        // Outward normal for the polygon's winding.
        float nx = sign * ey / len, ny = -sign * ex / len;
        d = std::max(d, (px - a.x) * nx + (py - a.y) * ny);
    }
    return d;
}

// The band of width t just inside a shape's edge.
inline float innerStroke(float d, float t) {
    return std::max(d, -d - t);
}

}  // namespace shapes
