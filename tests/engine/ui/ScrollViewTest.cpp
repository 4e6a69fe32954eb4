/*
 * Checks how far a vertical scroll view lets its content move, by setting the offset directly and
 * by playing touches on a shown scene. With tall content the offset runs from view height minus
 * content height, which shows the top, up to 0, which shows the bottom. Bounce decides whether an
 * offset outside that range is held or clamped. The touch tests put the view in a scene and show
 * it first, while the others work on a detached view.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineHarness.h"

using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

class ScrollViewTest : public testsupport::EngineTest {
protected:
    // The view covers x 100..500 and y 200..500, and the touch points further down are chosen
    // against that box.
    ScrollView* makeView(const Size& content, bool bounce) {
        ScrollView* v = ScrollView::create(Size(400, 300));
        v->setDirection(ScrollView::Direction::VERTICAL);
        v->setBounceable(bounce);
        v->setPosition(100, 200);
        v->setContentSize(content);
        return v;
    }
};

TEST_F(ScrollViewTest, WithoutBounceTheOffsetIsClampedToTheContent) {
    struct Case {
        const char* name;
        Size content;
        Vec2 asked, expected;
    };
    // The lowest offset is 300 minus the content height, so 1000 gives -700 and a lower request is
    // raised to it. Content of 100 has one allowed value, 300 - 100 = 200, which keeps it at the
    // top edge. Zero height is a case of its own and expects 0, not 300. The sideways request
    // loses its x because the view scrolls vertically.
    const Case cases[] = {
        {"top of a long text", Size(400, 1000), Vec2(0, -1000), Vec2(0, -700)},
        {"past the top", Size(400, 1000), Vec2(0, -5000), Vec2(0, -700)},
        {"past the bottom", Size(400, 1000), Vec2(0, 50), Vec2(0, 0)},
        {"in range", Size(400, 1000), Vec2(0, -123), Vec2(0, -123)},
        {"short content sits at the top", Size(400, 100), Vec2(0, -100), Vec2(0, 200)},
        {"short content asked for zero", Size(400, 100), Vec2(0, 0), Vec2(0, 200)},
        {"no content at all", Size(400, 0), Vec2(0, 0), Vec2(0, 0)},
        {"no content asked for its top", Size(400, 0), Vec2(0, -0.0f), Vec2(0, 0)},
        {"no content asked past the view", Size(400, 0), Vec2(0, 500), Vec2(0, 0)},
        {"sideways", Size(400, 1000), Vec2(30, -10), Vec2(0, -10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* v = makeView(c.content, false);
        v->setContentOffset(c.asked, false);
        EXPECT_EQ(v->getContentOffset(), c.expected);
        EXPECT_EQ(v->getContainer()->getContentSize(), c.content);
    }
}

TEST_F(ScrollViewTest, WithBounceTheOffsetIsTakenAsGiven) {
    ScrollView* v = makeView(Size(400, 1000), true);
    // With bounce off the same request ends at 0, as the table above shows.
    v->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 50));
}

struct Recorder : engine::ScrollViewDelegate {
    int scrolled = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
};

TEST_F(ScrollViewTest, DraggingScrollsAndTellsTheDelegate) {
    ScrollView* v = makeView(Size(400, 1000), false);
    v->setContentOffset(Vec2(0, -700));
    Recorder recorder;
    // Attached after the starting offset is set, so the count covers only what happens from here
    // on.
    v->setDelegate(&recorder);
    auto* scene = engine::Scene::create();
    scene->addChild(v);
    testsupport::show(scene);

    testsupport::touchDown(300, 300);
    testsupport::touchMove(300, 320);
    testsupport::touchMove(300, 400);
    testsupport::touchUp(300, 400);
    // The whole way from press to release counts, the first move of 20 included: -700 + 100 =
    // -600.
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));
    EXPECT_GT(recorder.scrolled, 0);

    // Dragging beyond the end stops there.
    testsupport::touchDown(300, 300);
    testsupport::touchMove(300, 480);
    // The finger has travelled 1100 points, which would give -600 + 1100 = 500 without the clamp.
    testsupport::touchMove(300, 1400);
    testsupport::touchUp(300, 1400);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));

    // A touch outside the view does not scroll it.
    testsupport::touchDown(50, 100);
    // Had the view taken this touch, the offset would be -90, which is in range and so would show.
    testsupport::touchMove(50, 10);
    testsupport::touchUp(50, 10);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, BouncingViewReturnsIntoRangeWhenReleased) {
    ScrollView* v = makeView(Size(400, 1000), true);
    auto* scene = engine::Scene::create();
    scene->addChild(v);
    testsupport::show(scene);
    v->setContentOffset(Vec2(0, -700));
    testsupport::touchDown(300, 300);
    testsupport::touchMove(300, 250);
    testsupport::touchMove(300, 100);
    // While the finger is down the offset may leave the range: -700 - 200 = -900, below the limit
    // of -700.
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -900));
    testsupport::touchUp(300, 100);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -700));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    ScrollView* v = makeView(Size(400, 1000), false);
    auto* child = engine::Node::create();
    v->addChild(child, 1, 7);
    EXPECT_EQ(child->getParent(), v->getContainer());
    EXPECT_EQ(v->getContainer()->getChildByTag(7), child);

    // Also when the view is reached as a plain node, with any of the overloads.
    engine::Node* asNode = v;
    // A child that is not redirected would hang on the view itself, so the parent is checked for
    // each overload.
    auto* a = engine::Node::create();
    auto* b = engine::Node::create();
    auto* c = engine::Node::create();
    asNode->addChild(a);
    asNode->addChild(b, 2);
    asNode->addChild(c, 3, 9);
    for (engine::Node* n : {a, b, c}) EXPECT_EQ(n->getParent(), v->getContainer());
    EXPECT_EQ(b->getLocalZOrder(), 2);
    EXPECT_EQ(v->getContainer()->getChildByTag(9), c);
    EXPECT_EQ(v->getChildrenCount(), 1u);  // the container alone
}

}  // namespace
