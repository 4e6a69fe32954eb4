#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where the stencil covers (or, inverted, only
// where it does not). The stencil's shapes count by their bounds: a draw
// node's rectangles, or another node's content rectangle. With an alpha
// threshold below 1 only shapes whose fill alpha is above it count.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override { return true; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The stencil's areas in world space.
    std::vector<Rect> getStencilWorldRects() const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               bool parentCascades) override;

protected:
    ClippingNode() = default;

private:
    std::vector<Rect> stencilRects(const AffineTransform& world) const;

    Node* stencil_ = nullptr;  // retained, not a child
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
