/*
 * Keeps a list of filled polygons with optional borders and paints them in the order they were
 * added. The solid rectangle and polygon calls go through drawPolygon with border width 0, which
 * draw takes as no border. At draw time, four-point shapes with axis-parallel sides go to the
 * renderer as rectangles and the rest as polygons.
 */
#include "engine/ui/DrawNode.h"

#include <algorithm>

#include "NewInit.h"
#include "engine/render/Renderer.h"

namespace engine {

DrawNode* DrawNode::create(float lineWidth) {
    auto* node = ENGINE_NEW_INIT(DrawNode);
    if (node) node->lineWidth_ = lineWidth;
    return node;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPolygon(pts, 4, color, 0, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
    drawPolygon(points, count, color, 0, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // Nothing with fewer than three points is stored, which is why getShapeBounds can read
    // points[0] unchecked.
    if (!points || count < 3) return;
    Shape s;
    s.points.assign(points, points + count);
    s.fill = fill;
    s.borderWidth = borderWidth;
    s.border = border;
    shapes_.push_back(std::move(s));
}

std::vector<Rect> DrawNode::getShapeBounds() const {
    std::vector<Rect> out;
    for (const Shape& s : shapes_) {
        // Starting from the first point rather than from zero keeps the origin out of the bounds:
        // x values 5 and 9 give x 5 and width 4.
        float x0 = s.points[0].x, x1 = x0, y0 = s.points[0].y, y1 = y0;
        for (const Vec2& p : s.points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    return out;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    for (const Shape& s : shapes_) {
        Color4B fill = s.fill.toColor4B();
        // Opacity scales the shape's own alpha: 128 under a displayed opacity of 128 gives 64.
        fill.a = static_cast<uint8_t>(fill.a * displayedOpacity / 255);
        // Either the first side is vertical or it is horizontal. The corners (0,0), (10,0),
        // (10,5), (0,5) from drawSolidRect match the second form.
        const bool axisRect =
            s.points.size() == 4 && ((s.points[0].x == s.points[1].x && s.points[1].y == s.points[2].y &&
                                      s.points[2].x == s.points[3].x && s.points[3].y == s.points[0].y) ||
                                     (s.points[0].y == s.points[1].y && s.points[1].x == s.points[2].x &&
                                      s.points[2].y == s.points[3].y && s.points[3].x == s.points[0].x));
        if (axisRect) {
            // The bounds are in shape order, so the offset of s within the vector's storage is
            // also its index there.
            const Rect r = getShapeBounds()[static_cast<size_t>(&s - shapes_.data())];
            renderer.fillRect(world, r, fill);
        } else {
            renderer.fillPolygon(world, s.points, fill);
        }
        if (s.borderWidth > 0) {
            Color4B border = s.border.toColor4B();
            border.a = static_cast<uint8_t>(border.a * displayedOpacity / 255);
            renderer.drawPolyline(world, s.points, true, border);
        }
    }
}

}  // namespace engine
