/*
 * Draws a subtree clipped to rectangles taken from a stencil node. visit() turns the stencil into
 * world rectangles, or when inverted into the parts of the current clip outside them, and draws
 * the whole subtree once for each under a pushed clip. The stencil is retained but not added as a
 * child, so this class places it under its own transform and forwards enter and exit to it.
 */
#include "engine/ui/ClippingNode.h"

#include <algorithm>

#include "NewInit.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawNode.h"

namespace engine {
namespace {

// The parts of `area` outside every hole, as disjoint rectangles: cut along
// all hole edges and keep the cells no hole covers.
std::vector<Rect> subtract(const Rect& area, const std::vector<Rect>& holes) {
    // For an area of 0..10 both ways and a hole at x 2..4, y 3..5, xs becomes 0, 2, 4, 10 and ys
    // 0, 3, 5, 10. The middle row keeps 0..2 and 4..10, the other two merge to full width, and
    // four rectangles come out.
    std::vector<float> xs{area.getMinX(), area.getMaxX()}, ys{area.getMinY(), area.getMaxY()};
    for (const Rect& h : holes) {
        for (float x : {h.getMinX(), h.getMaxX()})
            if (x > area.getMinX() && x < area.getMaxX()) xs.push_back(x);
        for (float y : {h.getMinY(), h.getMaxY()})
            if (y > area.getMinY() && y < area.getMaxY()) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    // Edges shared by several holes would otherwise make cells of zero width.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Every hole edge inside the area is a cut, so no edge crosses a cell and its midpoint
            // speaks for all of it.
            const Vec2 mid((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
            bool covered = false;
            for (const Rect& h : holes)
                if (mid.x > h.getMinX() && mid.x < h.getMaxX() && mid.y > h.getMinY() && mid.y < h.getMaxY())
                    covered = true;
            if (covered) continue;
            // Merge with the cell to the left when it is in the same row and adjacent.
            if (!out.empty() && out.back().getMinY() == ys[j] && out.back().getMaxX() == xs[i])
                out.back().size.width += xs[i + 1] - xs[i];
            else
                out.emplace_back(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
        }
    }
    return out;
}

}  // namespace

ClippingNode* ClippingNode::create() {
    return ENGINE_NEW_INIT(ClippingNode);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = create();
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    // The stencil is not in the child list, so ~Node() does not release it.
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old stencil is let go, in case that one holds the last reference to the
    // new one.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

// Reverse of onEnter(), where the stencil enters last.
void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

std::vector<Rect> ClippingNode::stencilRects(const AffineTransform& world) const {
    std::vector<Rect> out;
    if (!stencil_ || !stencil_->isVisible()) return out;
    const AffineTransform t = AffineTransform::multiply(world, stencil_->getNodeToParentTransform());
    if (auto* draw = dynamic_cast<DrawNode*>(stencil_)) {
        const auto& shapes = draw->getShapes();
        const auto bounds = draw->getShapeBounds();
        for (size_t i = 0; i < shapes.size(); ++i) {
            // A fill at or below the threshold adds nothing to the stencil: at 0.5, an alpha of
            // 0.4 is skipped. A threshold of 1 or more turns the test off.
            if (alphaThreshold_ < 1 && shapes[i].fill.a <= alphaThreshold_) continue;
            out.push_back(t.apply(bounds[i]));
        }
    } else {
        const Size& s = stencil_->getContentSize();
        out.push_back(t.apply(Rect(0, 0, s.width, s.height)));
    }
    return out;
}

std::vector<Rect> ClippingNode::getStencilWorldRects() const {
    const AffineTransform world =
        getParent() ? getParent()->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    return stencilRects(AffineTransform::multiply(world, getNodeToParentTransform()));
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         bool parentCascades) {
    if (!isVisible()) return;
    const AffineTransform world = AffineTransform::multiply(parentTransform, getNodeToParentTransform());
    const std::vector<Rect> rects = stencilRects(world);
    // Without any stencil rectangles the plain mode draws nothing, while the inverted mode keeps
    // the whole current clip.
    const std::vector<Rect> areas = inverted_ ? subtract(renderer.getClipWorldRect(), rects) : rects;
    for (const Rect& area : areas) {
        renderer.pushClip(area);
        // Gets the parent's values and not `world`, because Node::visit() applies this node's
        // transform itself.
        if (!renderer.isClippedOut()) Node::visit(renderer, parentTransform, parentOpacity, parentCascades);
        renderer.popClip();
    }
}

}  // namespace engine
