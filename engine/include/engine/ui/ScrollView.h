#pragma once

#include "engine/scene/Layer.h"
#include "engine/touch/NodeTouchListener.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

class Touch;

// A window of `viewSize` onto a container node that is moved by dragging.
// The content offset is the container's position; without bounce it stays
// within [view - content, 0] on each axis (content smaller than the view
// sits at the view's top; an axis without content stays at 0). Children
// outside the view are clipped when drawing, and controls inside only take
// touches in the visible part.
// addChild() on a scroll view adds to its container, also when the view is
// reached as a plain Node. Anchored lower-left.
class ScrollView : public Layer {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    // The container's size.
    void setContentSize(const Size& size) override;

    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    // view - content on each axis; 0 where the content has no extent.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }

    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    bool isDragging() const { return dragging_; }

    // Into the container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;

    // The view rectangle, in world space, contains the point.
    bool isWorldPointInView(const Vec2& world) const;
    // True unless a scroll view above the node hides the point.
    static bool isInsideAncestorViews(const Node* node, const Vec2& world);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               bool parentCascades) override;

protected:
    ScrollView();
    // After every change of the offset.
    virtual void onScrolled() {}
    // A touch that ended without dragging.
    virtual void onTapped(Touch* touch) { (void)touch; }
    Vec2 clampOffset(const Vec2& offset) const;

    ScrollViewDelegate* delegate_ = nullptr;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);

    Size viewSize_;
    Node* container_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool tracking_ = false;
    NodeTouchListener touch_;
};

}  // namespace engine
