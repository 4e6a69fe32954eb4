/*
 * Runs actions on nodes of a shown scene and checks where the nodes are, what is visible and when
 * callbacks fire. An action given to runAction is stepped by the director's action manager as the
 * harness advances frames, and it leaves the node's count once it is done. Time comes only from
 * these frames, so the expected positions can be calculated. Much of the file is about lifetime:
 * nodes removed from inside a callback, nodes not yet in the scene, and cleanup that ends whatever
 * is still running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineHarness.h"

using namespace engine;
using testsupport::advance;
using testsupport::frame;

namespace {

// Shows a fresh scene for each test, since actions advance only on nodes that belong to a running
// scene.
class ActionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base class has to prepare the engine before a scene can be created and shown.
        EngineTest::SetUp();
        scene = Scene::create();
        testsupport::show(scene);
    }
    // The scene holds the node, so the returned pointer is good only while the node stays in it. A
    // test that needs it longer has to retain it.
    Node* addNode(const Vec2& at = Vec2::ZERO) {
        auto* n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
    double now() const { return Director::getInstance()->getTotalTime(); }
    Scene* scene = nullptr;
};

// Each move takes 1.2 seconds, so advancing 0.3 lands on a quarter. The plain move is then at 10 +
// 300 / 4 = 85 and 20 + 400 / 4 = 120.
TEST_F(ActionTest, IntervalActionsPassTheMiddleAndEndExactlyOnTheirTarget) {
    const Vec2 from(10, 20), to(310, 420);
    BezierConfig curve{Vec2(10, 520), Vec2(310, 520), to};
    struct Case {
        const char* name;
        // A function and not a finished action, so each action is created just before it is run,
        // with no frames of other cases in between.
        std::function<ActionInterval*()> make;
        Vec2 atQuarter;
    };
    const Case cases[] = {
        {"move", [&] { return MoveTo::create(1.2f, to); }, Vec2(85, 120)},
        // A quarter into one hop of height 100: 4 * 0.25 * 0.75 * 100 above the line.
        {"jump", [&] { return JumpTo::create(1.2f, to, 100, 1); }, Vec2(85, 120 + 75)},
        // (1-t)^3 p0 + 3(1-t)^2 t c1 + 3(1-t) t^2 c2 + t^3 p3 at t = 1/4.
        {"bezier", [&] { return BezierTo::create(1.2f, curve); },
         Vec2(0.421875f * 10 + 0.421875f * 10 + 0.140625f * 310 + 0.015625f * 310,
              0.421875f * 20 + 0.421875f * 520 + 0.140625f * 520 + 0.015625f * 420)},
        // Rate 2: a quarter of the time gives 0.5 * 0.5^2 of the way.
        {"ease in-out", [&] { return EaseInOut::create(MoveTo::create(1.2f, to), 2); },
         Vec2(10 + 300 * 0.125f, 20 + 400 * 0.125f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode(from);
        n->runAction(c.make());
        advance(0.3);
        // For the bezier the weights add up to (56.875, 307.5), and for the easing to (47.5, 70).
        // The middle allows a small error; the end below does not.
        EXPECT_NEAR(n->getPositionX(), c.atQuarter.x, 0.05);
        EXPECT_NEAR(n->getPositionY(), c.atQuarter.y, 0.05);
        advance(0.9);
        EXPECT_EQ(n->getPosition(), to);  // exact, not nearly
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    Node* n = addNode();
    n->setScale(0.3f);
    // The second step must start from the scale the first one reached, 1.2, and not from the 0.3
    // the node had when the sequence was created.
    n->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), nullptr));
    advance(0.2);
    EXPECT_EQ(n->getScale(), 1.2f);
    advance(0.2);
    EXPECT_EQ(n->getScaleX(), 1.0f);
    EXPECT_EQ(n->getScaleY(), 1.0f);
}

// Delays and moves take time while show, hide and callbacks take none: "shown" comes at 0.4 and
// "arrived" at 0.4 + 0.5 = 0.9. This sequence also ends without the closing nullptr that others
// here pass.
TEST_F(ActionTest, SequenceRunsItsStepsInOrderAtTheirTimes) {
    Node* coin = addNode(Vec2(100, 100));
    coin->setVisible(false);
    std::vector<std::pair<std::string, double>> log;
    const double start = now();
    auto mark = [&](const std::string& what) { log.emplace_back(what, now() - start); };
    coin->runAction(Sequence::create(
        DelayTime::create(0.4f), Show::create(), CallFunc::create([&] { mark("shown"); }),
        MoveTo::create(0.5f, Vec2(200, 300)), Hide::create(), CallFuncN::create([&](Node* n) {
            EXPECT_EQ(n, coin);
            EXPECT_FALSE(n->isVisible());
            mark("arrived");
        }),
        RemoveSelf::create()));
    advance(0.35);
    EXPECT_FALSE(coin->isVisible());
    advance(0.1);
    EXPECT_TRUE(coin->isVisible());
    // RemoveSelf makes the scene let go of the node at 0.9 seconds. The extra reference keeps it
    // valid for the checks after that and is given back at the end.
    coin->retain();
    advance(0.5);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[0].second, 0.4, 1e-3);
    EXPECT_NEAR(log[1].second, 0.9, 1e-3);
    EXPECT_EQ(coin->getPosition(), Vec2(200, 300));
    EXPECT_EQ(coin->getParent(), nullptr);
    coin->release();
}

// A callback may remove the very node whose sequence is being stepped, or its parent, or an
// unrelated node with a running action. The stepping must cope with each of these.
TEST_F(ActionTest, CallbacksThatRemoveNodesMidSequenceDoNotBreakStepping) {
    struct Case {
        const char* name;
        int removes;  // 0 its own node, 1 the parent, 2 a node stepped later in the frame
    };
    for (const Case& c : {Case{"own node", 0}, Case{"parent", 1}, Case{"another node", 2}}) {
        SCOPED_TRACE(c.name);
        Node* popup = addNode();
        auto* coin = Node::create();
        popup->addChild(coin);
        Node* other = addNode();
        other->runAction(MoveTo::create(1, Vec2(50, 50)));
        bool after = false;
        coin->runAction(Sequence::create(DelayTime::create(0.1f),
                                         CallFunc::create([&, c, coin, popup, other] {
                                             if (c.removes == 0) coin->removeFromParent();
                                             if (c.removes == 1) popup->removeFromParent();
                                             if (c.removes == 2) other->removeFromParent();
                                         }),
                                         CallFunc::create([&] { after = true; }), nullptr));
        advance(0.2);
        EXPECT_EQ(after, c.removes == 2);  // a removed node's sequence stops where it was
        // Runs on past the end of the other node's one-second move, so that a step still pointing
        // at a removed node would show up here.
        advance(1);
        scene->removeAllChildren();
    }
}

// Removing the node also ends its actions, including the sequence that is running. Anything that
// has to happen must therefore come before RemoveSelf.
TEST_F(ActionTest, NothingAfterRemoveSelfInASequenceRuns) {
    Node* coin = addNode();
    bool after = false;
    coin->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    advance(0.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunningAndDieWithCleanup) {
    auto* n = Node::create();
    n->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    // The node has no parent yet, so this reference is what keeps it alive through the frames
    // until the scene takes it over.
    n->retain();
    advance(1);
    EXPECT_EQ(n->getPosition(), Vec2::ZERO);
    scene->addChild(n);
    n->release();
    // The second spent outside the scene does not count. A quarter second of the half-second move
    // gives 50 of 100.
    advance(0.25);
    EXPECT_NEAR(n->getPositionX(), 50, 0.01);
    n->stopAllActions();
    advance(1);
    // Stopping leaves the node where it was; it neither jumps to the target nor goes back.
    EXPECT_NEAR(n->getPositionX(), 50, 0.01);

    auto* tagged = MoveTo::create(1, Vec2(0, 0));
    tagged->setTag(5);
    n->runAction(tagged);
    n->runAction(RepeatForever::create(DelayTime::create(1)));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(5), tagged);
    n->stopActionByTag(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->removeFromParent();  // cleanup ends the endless one
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// The timer fires at 2.0 and the move lasts 1.0, so the callback is due at 3.0. Counting the
// starting frame's own time as well would end it one frame early.
TEST_F(ActionTest, AnActionStartedByATimerCountsFromThatFrame) {
    Node* n = addNode();
    // Starts at -1 so that a callback that did not run fails the comparison with 3.0.
    double ended = -1;
    const double start = now();
    n->scheduleOnce(
        [&](float) {
            n->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(10, 0)),
                                          CallFunc::create([&] { ended = now() - start; }), nullptr));
        },
        2.0f, "open");
    advance(2.99);
    EXPECT_LT(n->getPositionX(), 10);
    frame();
    EXPECT_NEAR(ended, 3.0, 1e-3);
}

// Stands in for a sprite: Animate passes frame files to a target that is a FrameDisplay, and this
// one records every call in order.
class FrameNode : public Node, public FrameDisplay {
public:
    ENGINE_CREATE_FUNC(FrameNode)
    void setAnimationFrame(const std::string& file) override { shown.push_back(file); }
    std::vector<std::string> shown;
};

// Four frames of 0.5 seconds make a loop of 2 seconds. The recorded list also shows that a file is
// sent once when it changes and not again on every step.
TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayAndRepeatsForever) {
    auto* cursor = FrameNode::create();
    scene->addChild(cursor);
    auto* animation = Animation::create();
    for (int i = 1; i <= 4; ++i)
        animation->addSpriteFrameWithFile("jlplay_box_anim_" + std::to_string(i) + ".png");
    animation->setDelayPerUnit(0.5f);
    cursor->runAction(RepeatForever::create(Animate::create(animation)));
    std::vector<std::string> want{"jlplay_box_anim_1.png"};
    frame();
    EXPECT_EQ(cursor->shown, want);
    // One frame has already passed, so this stops exactly one frame short of 0.5 seconds, where
    // the first picture must still be the only one.
    advance(0.5 - 2 * testsupport::kFrameSeconds);
    EXPECT_EQ(cursor->shown, want);
    frame();  // 0.5 s
    want.push_back("jlplay_box_anim_2.png");
    EXPECT_EQ(cursor->shown, want);
    advance(1.5);  // 2.0 s in: the first frame again
    want.push_back("jlplay_box_anim_3.png");
    want.push_back("jlplay_box_anim_4.png");
    want.push_back("jlplay_box_anim_1.png");
    EXPECT_EQ(cursor->shown, want);

    // A target that cannot show frames only passes the time.
    Node* plain = addNode();
    plain->runAction(Animate::create(Animation::create({"a.png", "b.png"}, 0.1f)));
    // Two files at 0.1 seconds last 0.2, so after 0.3 the action must be finished even though
    // nothing was shown.
    advance(0.3);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
