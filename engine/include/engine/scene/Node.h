#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Action;
class Renderer;

// A node of the scene graph. Position is where the anchor point sits in the
// parent's space (origin lower-left); the anchor is a fraction of the
// content size, (0, 0) unless a subclass picks another default in its
// constructor.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ENGINE_CREATE_FUNC(Node)
    ~Node() override;

    virtual bool init() { return true; }

    // --- tree. The shorter forms keep the child's z-order and tag and go
    // through the full one, which subclasses that hold their children
    // elsewhere (scroll views) override.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // Sorted by z-order, then by order of arrival.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void sortAllChildren() const;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return localZOrder_; }
    // Among siblings of the new z-order the node then counts as added last.
    void setLocalZOrder(int z);
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

    // --- geometry
    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    // Reads the X scale; meaningful when both are equal.
    float getScale() const { return scaleX_; }
    void setScale(float scale);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScaleX(float sx);
    void setScaleY(float sy);

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- look
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // Own opacity times the parent's displayed opacity when the parent
    // cascades its opacity; otherwise the own opacity.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- lifecycle. Overrides call the base first. Children enter after
    // their parent and exit before it.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops timers and actions and removes touch listeners, here and below.
    virtual void cleanup();
    // Pauses or resumes this node's own timers and actions.
    void pause();
    void resume();

    // --- timers (paused while the node is not running)
    void schedule(TimerCallback callback, const std::string& key, float interval,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing. The renderer calls visit(); draw() paints this node only.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity);
    // Visible nodes in draw order: children with z < 0, this node, the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       bool parentCascades);
    void visit(Renderer& renderer);

protected:
    Node();

private:
    friend class EventDispatcher;

    void detachChild(Node* child, bool cleanup);
    void insertChild(Node* child, int z, int tag);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    int touchListenerCount_ = 0;
};

}  // namespace engine
