/*
 * Tests the scene graph node: its transforms, the order of its children, entering and leaving a
 * running scene, cleanup on removal, cascaded opacity and colour, and the order of drawing. Named
 * nodes append what happens to them to the global g_events, and tests compare that list as a
 * whole, so order counts as much as content. The fixture empties the list before each test. Tests
 * that need running nodes first show a scene through testsupport; the others work on detached
 * nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/base/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Records enter, exit and draw calls under its own name. Enter and exit entries gain a suffix when
// the parent is missing or not running, so an expected list without suffixes also proves that the
// parent was running at that moment.
class Named : public Node {
public:
    // The constructor is private, so nodes come from here already autoreleased: a caller that
    // needs one to outlive its parent's hold must retain it.
    static Named* create(const std::string& name) {
        auto* n = new Named(name);
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // The base call comes first and enters the children, so a child's entry precedes its
        // parent's in the log.
        Node::onEnter();
        g_events.push_back(name_ + ".enter" +
                           (getParent() && getParent()->isRunning() ? "" : " (parent not running)"));
    }
    void onExit() override {
        // Logged before the base call takes the children out, so a parent's exit precedes its
        // children's, the mirror image of onEnter.
        g_events.push_back(name_ + ".exit" +
                           (getParent() && getParent()->isRunning() ? "" : " (parent not running)"));
        Node::onExit();
    }
    void draw(Renderer&, const AffineTransform& world, uint8_t opacity) override {
        // The entry reads name@x/opacity, with the world x translation cut to an integer:
        // "front@5/102".
        g_events.push_back(name_ + "@" + std::to_string(static_cast<int>(world.tx)) + "/" +
                           std::to_string(opacity));
    }
    const std::string& name() const { return name_; }

private:
    explicit Named(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

class NodeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
    }
};

void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}

TEST_F(NodeTest, TransformsAndBoundingBoxFollowAnchorScaleAndPosition) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY;
        Rect box;
    };
    // The box starts at position - anchor * size * scale. For "centred, scale 2 x 3" that is 100 -
    // 0.5 * 50 * 2 = 50 and 200 - 0.5 * 40 * 3 = 140, with size 50 * 2 by 40 * 3.
    const Case cases[] = {
        {"lower-left anchor", {0, 0}, 1, 1, Rect(100, 200, 50, 40)},
        {"centred", {0.5f, 0.5f}, 1, 1, Rect(75, 180, 50, 40)},
        {"centred, scale 2", {0.5f, 0.5f}, 2, 2, Rect(50, 160, 100, 80)},
        {"centred, scale 2 x 3", {0.5f, 0.5f}, 2, 3, Rect(50, 140, 100, 120)},
        {"top-right anchor, half size", {1, 1}, 0.5f, 0.5f, Rect(75, 180, 25, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = Node::create();
        n->setContentSize(Size(50, 40));
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 200);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        const Rect box = n->getBoundingBox();
        expectNear(box.origin, c.box.origin);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-4);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-4);
        // The anchor point lands on the position.
        expectNear(n->convertToWorldSpace(n->getAnchorPointInPoints()), Vec2(100, 200));
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsThroughAParent) {
    auto* parent = Node::create();
    parent->setContentSize(Size(50, 40));
    parent->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto* child = Node::create();
    child->setContentSize(Size(20, 20));
    child->setPosition(10, 10);
    child->setScale(0.5f);
    parent->addChild(child);

    // The child's (20, 20) is halved and moved by (10, 10) to (20, 20) in the parent. The parent's
    // anchor lies at (25, 20), so x becomes (20 - 25) * 2 + 100 = 90 and y becomes (20 - 20) * 2 +
    // 200 = 200.
    expectNear(child->convertToWorldSpace(Vec2(20, 20)), Vec2(90, 200));
    expectNear(child->convertToNodeSpace(Vec2(90, 200)), Vec2(20, 20));
    expectNear(testsupport::worldCentre(child), Vec2(80, 190));
    // The bounding box is in the parent's space: the child's own scale counts (20 * 0.5 = 10), the
    // parent's does not.
    const Rect inParent = child->getBoundingBox();
    expectNear(inParent.origin, Vec2(10, 10));
    EXPECT_FLOAT_EQ(inParent.size.width, 10);
}

TEST_F(NodeTest, RectAndValueHelpers) {
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));  // edges are inside
    EXPECT_TRUE(r.containsPoint(Vec2(40, 60)));
    EXPECT_FALSE(r.containsPoint(Vec2(40.01f, 30)));
    // Touching counts as intersecting: the two share only the corner (40, 60).
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5);
    // The second argument is applied first: (1, 1) scales to (2, 3), then moves to (7, 9). The
    // other order would give (12, 21).
    const AffineTransform t =
        AffineTransform::multiply(AffineTransform::translation(5, 6), AffineTransform::scaling(2, 3));
    expectNear(t.apply(Vec2(1, 1)), Vec2(7, 9));
    expectNear(t.inverse().apply(Vec2(7, 9)), Vec2(1, 1));
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndTagsFindTheFirst) {
    auto* parent = Node::create();
    auto* a = Named::create("a");
    auto* b = Named::create("b");
    auto* c = Named::create("c");
    auto* d = Named::create("d");
    parent->addChild(a, 1, 7);
    parent->addChild(b, 0, 7);
    parent->addChild(c, 1);
    parent->addChild(d, -1, 9);
    std::vector<Node*> want{d, b, a, c};
    EXPECT_EQ(parent->getChildren(), want);
    // Both a and b carry tag 7. The search follows the sorted order, so b wins although a was
    // added first.
    EXPECT_EQ(parent->getChildByTag(7), b);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);

    a->setLocalZOrder(0);  // goes behind the earlier sibling of the same z
    want = {d, b, a, c};
    EXPECT_EQ(parent->getChildren(), want);
    // Setting z counts as a new arrival, so going to 1 and back leaves b behind a among the
    // children of z 0, not where it was.
    b->setLocalZOrder(1);
    b->setLocalZOrder(0);
    want = {d, a, b, c};
    EXPECT_EQ(parent->getChildren(), want);

    parent->removeChildByTag(9);
    parent->removeChildByTag(42);  // missing: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(d->getParent(), nullptr);
    // With a now sorted before b, tag 7 finds a. The longer path then looks for tag 1 below a,
    // which has no children.
    EXPECT_EQ(testsupport::findByTags(parent, {7}), a);
    EXPECT_EQ(testsupport::findByTags(parent, {7, 1}), nullptr);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeWithTheParentRunning) {
    auto* scene = Scene::create();
    testsupport::show(scene);
    auto* popup = Named::create("popup");
    auto* button = Named::create("button");
    auto* label = Named::create("label");
    popup->addChild(button);
    button->addChild(label);
    EXPECT_FALSE(popup->isRunning());

    // The scene is already running, so adding the popup enters its whole subtree within this call,
    // without waiting for a frame.
    scene->addChild(popup, 3);  // entered at once
    EXPECT_TRUE(label->isRunning());
    EXPECT_EQ(g_events, (std::vector<std::string>{"label.enter", "button.enter", "popup.enter"}));

    g_events.clear();
    auto* late = Named::create("late");
    button->addChild(late);
    EXPECT_EQ(g_events, (std::vector<std::string>{"late.enter"}));

    g_events.clear();
    popup->removeFromParent();
    EXPECT_EQ(g_events, (std::vector<std::string>{"popup.exit", "button.exit", "label.exit", "late.exit"}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsTimersActionsAndListenersOfTheSubtree) {
    auto* scene = Scene::create();
    testsupport::show(scene);
    auto* popup = LayerColor::create(Color4B(0, 0, 0, 200));
    auto* child = Node::create();
    popup->addChild(child);
    scene->addChild(popup);
    child->schedule([](float) {}, "tick", 0.1f);
    child->runAction(DelayTime::create(5));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, child);

    // The extra reference keeps the child alive after its parent is removed, so that its state can
    // still be read. It is given back at the end.
    child->retain();
    popup->removeFromParent();
    // The removal names only the popup; the timer, action and listener belong to its child, so
    // cleanup has to descend.
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), 0u);
    child->release();
}

TEST_F(NodeTest, CascadedOpacityAndColour) {
    auto* popup = Node::create();
    auto* panel = Node::create();
    auto* text = Node::create();
    popup->addChild(panel);
    panel->addChild(text);
    popup->setOpacity(128);
    panel->setOpacity(200);
    EXPECT_EQ(panel->getDisplayedOpacity(), 200);  // no cascade: own opacity
    popup->setCascadeOpacityEnabled(true);
    // Integer arithmetic: 200 * 128 / 255 = 100. A node's cascade switch governs what it hands to
    // its children, not what it receives.
    EXPECT_EQ(panel->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(text->getDisplayedOpacity(), 255);  // the panel does not pass it on
    panel->setCascadeOpacityEnabled(true);
    EXPECT_EQ(text->getDisplayedOpacity(), (200 * 128 / 255) * 255 / 255);

    popup->setColor(Color3B(255, 0, 128));
    popup->setCascadeColorEnabled(true);
    EXPECT_EQ(panel->getDisplayedColor(), Color3B(255, 0, 128));
    // Colour has a switch of its own. The panel passes on opacity but not colour, so the text
    // stays white.
    EXPECT_EQ(text->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodeTest, VisitDrawsVisibleNodesInDrawOrder) {
    auto* root = Named::create("root");
    auto* back = Named::create("back");
    auto* front = Named::create("front");
    auto* top = Named::create("top");
    auto* hidden = Named::create("hidden");
    auto* underHidden = Named::create("underHidden");
    // The order of adding differs from the z order on purpose. Children with negative z are drawn
    // before the root itself, the others after it.
    root->addChild(front, 0);
    root->addChild(back, -1);
    root->addChild(top, 2);
    root->addChild(hidden, 1);
    hidden->addChild(underHidden);
    // Hiding a node skips its subtree too, so underHidden is not drawn although it is visible
    // itself.
    hidden->setVisible(false);
    root->setCascadeOpacityEnabled(true);
    // The children's own opacity is 255, so each displays 255 * 102 / 255 = 102.
    root->setOpacity(102);
    front->setPosition(5, 0);

    // The core never uses the renderer; any object stands in for it here.
    int stand_in = 0;
    root->visit(*reinterpret_cast<Renderer*>(&stand_in));
    EXPECT_EQ(g_events, (std::vector<std::string>{"back@0/102", "root@0/102", "front@5/102", "top@0/102"}));
}

TEST_F(NodeTest, LayersAndScenesFillTheScreenFromTheLowerLeft) {
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 200));
    EXPECT_EQ(layer->getContentSize(), Size(768, 1664));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(layer->getColor4B(), Color4B(0, 0, 0, 200));
    // The colour's alpha becomes the layer's opacity.
    EXPECT_EQ(layer->getOpacity(), 200);
    auto* bar = LayerColor::create(Color4B(186, 44, 41, 255), 768, 100);
    EXPECT_EQ(bar->getContentSize(), Size(768, 100));
    bar->changeHeight(50);
    EXPECT_EQ(bar->getBoundingBox(), Rect(0, 0, 768, 50));
}

}  // namespace
