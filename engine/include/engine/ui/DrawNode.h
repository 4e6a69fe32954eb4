#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Color4F.h"

namespace engine {

// Filled shapes, in the node's own space. Also serves as a clipping stencil,
// where only the covered area counts.
class DrawNode : public Node {
public:
    struct Shape {
        std::vector<Vec2> points;  // convex polygon
        Color4F fill;
        float borderWidth = 0;
        Color4F border;
    };

    static DrawNode* create(float lineWidth = 1);
    bool init() override { return true; }

    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
    void clear() { shapes_.clear(); }
    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }

    const std::vector<Shape>& getShapes() const { return shapes_; }
    // Bounds of every shape, in node space.
    std::vector<Rect> getShapeBounds() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    DrawNode() = default;

private:
    std::vector<Shape> shapes_;
    float lineWidth_ = 1;
};

}  // namespace engine
