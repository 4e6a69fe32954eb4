/*
 * Tests how touches are handed to one-by-one listeners attached to scene nodes: who is asked
 * first, who stops a touch, and what happens when listeners or nodes change in the middle of a
 * dispatch. The fixture shows a running scene, and its helpers add nodes and listeners that write
 * to a shared log. Tests send touches through testsupport and compare the whole log, so a missing,
 * extra or misplaced callback fails. A listener that answers false to onTouchBegan gets none of
 * that touch's later events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Event.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

class EventDispatcherTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The scene has to be running before a test taps, since listeners on nodes that are not
        // running are not asked.
        scene = Scene::create();
        testsupport::show(scene);
    }

    // A listener that logs "name.began" etc. and answers `claim`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value, as the callbacks run after this function has
        // returned. The log is reached through the fixture.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        // Returned so that a test can replace single callbacks; those left alone go on logging.
        return l;
    }
    // These nodes have no size. The logging listeners do no hit test, so a tap anywhere reaches
    // them.
    Node* add(Node* parent, int z) {
        auto* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventDispatcherTest, PriorityIsReverseDrawOrder) {
    Node* a = add(scene, 0);
    Node* b = add(scene, 1);
    Node* c = add(scene, 0);  // same z as a, added later
    Node* a1 = add(a, 0);
    Node* aBelow = add(a, -1);  // drawn under a, so asked after it
    // No listener claims the touch, so none stops it although all would swallow, and the log shows
    // the full order. Drawing goes scene, aBelow, a, a1, c, b; asking goes the other way. On the
    // same node, the listener added later is asked first.
    listen(scene, "scene", false, true);
    listen(a, "a", false, true);
    listen(b, "b", false, true);
    listen(c, "c", false, true);
    listen(a1, "a1", false, true);
    listen(aBelow, "aBelow", false, true);
    listen(c, "c-later", false, true);
    testsupport::tap(10, 10);
    EXPECT_EQ(log, (Log{"b.began", "c-later.began", "c.began", "a1.began", "a.began", "aBelow.began",
                        "scene.began"}));
}

TEST_F(EventDispatcherTest, SwallowedTouchesStopAndPassedOnesGoOn) {
    Node* button = add(scene, 0);
    Node* popup = add(scene, 3);
    listen(button, "button", true, true);
    auto* top = listen(popup, "popup", true, true);
    testsupport::touchDown(5, 5);
    testsupport::touchMove(6, 6);
    testsupport::touchUp(6, 6);
    EXPECT_EQ(log, (Log{"popup.began", "popup.moved", "popup.ended"}));

    log.clear();
    // Both listeners now claim the touch, so its move and end reach each of them, still in
    // priority order.
    top->setSwallowTouches(false);
    testsupport::touchDown(5, 5);
    testsupport::touchMove(6, 6);
    testsupport::touchUp(6, 6);
    EXPECT_EQ(log, (Log{"popup.began", "button.began", "popup.moved", "button.moved", "popup.ended",
                        "button.ended"}));

    // Not claimed: a swallowing listener lets the touch go on.
    log.clear();
    // Swallowing takes effect only together with a claim. This listener is asked first, declines,
    // and is left out when the touch ends.
    listen(add(scene, 5), "unclaimed", false, true);
    testsupport::tap(5, 5);
    EXPECT_EQ(log, (Log{"unclaimed.began", "popup.began", "button.began", "popup.ended", "button.ended"}));
}

TEST_F(EventDispatcherTest, AnOverlayThatUnswallowsAndRemovesItselfLetsTheTouchThrough) {
    Node* button = add(scene, 0);
    listen(button, "button", true, true);
    auto* overlay = Layer::create();
    scene->addChild(overlay, 3, 8);
    auto* l = listen(overlay, "overlay", true, true);
    l->onTouchBegan = [this, l, overlay](Touch* t, Event* e) {
        log.push_back("overlay.began");
        EXPECT_EQ(e->getCurrentTarget(), overlay);
        if (Rect(0, 0, 100, 100).containsPoint(t->getLocation())) {
            // The flag is changed inside the callback, yet it already counts for the touch being
            // dispatched: the button below is asked next.
            l->setSwallowTouches(false);
            overlay->removeFromParent();  // the overlay and its listener go now
        } else {
            l->setSwallowTouches(true);
        }
        // The touch is claimed even after the overlay has removed itself, but its listener is gone
        // by the time the touch ends, so no "overlay.ended" follows.
        return true;
    };
    testsupport::tap(500, 500);  // outside the hole: swallowed
    EXPECT_EQ(log, (Log{"overlay.began", "overlay.ended"}));
    log.clear();
    testsupport::tap(50, 50);
    EXPECT_EQ(log, (Log{"overlay.began", "button.began", "button.ended"}));
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringDispatch) {
    Node* low = add(scene, 0);
    Node* high = add(scene, 1);
    auto* lowListener = listen(low, "low", true, false);
    auto* highListener = listen(high, "high", true, false);
    highListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("high.began");
        // The log is empty only before the first touch, so the listener is added once. On the
        // second tap "added.began" is logged first, the size is 2 here, and nothing more is added.
        if (log.size() == 1) listen(add(scene, 2), "added", true, false);  // does not see this touch
        return true;
    };
    testsupport::touchDown(1, 1);
    // Losing its listener in mid-touch means that low gets neither an end nor a cancel.
    dispatcher()->removeEventListener(lowListener);  // removed while its touch is held
    testsupport::touchUp(1, 1);
    EXPECT_EQ(log, (Log{"high.began", "low.began", "high.ended"}));

    log.clear();
    testsupport::tap(1, 1);
    EXPECT_EQ(log, (Log{"added.began", "high.began", "added.ended", "high.ended"}));

    // Removed by a higher listener before its turn: not asked at all.
    log.clear();
    Node* victim = add(scene, 0);
    listen(victim, "victim", true, false);
    // Only onTouchBegan is replaced, so "high.ended" is still logged. The victim has the lower z
    // and would have been asked after this callback.
    highListener->onTouchBegan = [&, victim](Touch*, Event*) {
        log.push_back("high.began");
        victim->removeFromParent();
        return true;
    };
    testsupport::tap(1, 1);
    EXPECT_EQ(log, (Log{"added.began", "high.began", "added.ended", "high.ended"}));
}

TEST_F(EventDispatcherTest, HiddenDisabledAndCoveredNodesGetNothing) {
    Node* hiddenParent = add(scene, 0);
    Node* inHidden = add(hiddenParent, 0);
    Node* enabled = add(scene, 0);
    Node* disabled = add(scene, 0);
    listen(inHidden, "inHidden", true, false);
    listen(enabled, "enabled", true, false);
    listen(disabled, "disabled", true, false)->setEnabled(false);
    // The listener sits on a child that is itself visible; hiding an ancestor is enough to silence
    // it.
    hiddenParent->setVisible(false);
    auto* offstage = Node::create();  // never added: not running
    // No parent holds this node, so the test keeps a reference until its end.
    offstage->retain();
    listen(offstage, "offstage", true, false);
    testsupport::tap(1, 1);
    EXPECT_EQ(log, (Log{"enabled.began", "enabled.ended"}));

    // Only the running scene takes touches: a pushed scene covers this one.
    log.clear();
    auto* settings = Scene::create();
    listen(settings, "settings", true, true);
    Director::getInstance()->pushScene(settings);
    // Lets the pushed scene take over before the tap.
    testsupport::frame();
    testsupport::tap(1, 1);
    EXPECT_EQ(log, (Log{"settings.began", "settings.ended"}));
    offstage->release();
}

TEST_F(EventDispatcherTest, RemovingByTargetAndAddingAgain) {
    Node* popup = add(scene, 3);
    Node* item = add(popup, 0);
    auto* own = listen(popup, "popup", true, false);
    own->retain();  // kept to add it again
    listen(item, "item", true, false);
    // Without the second argument only the popup's own listeners go, and its child's stays. With
    // true, below, the whole subtree is cleared and the count drops to 0.
    dispatcher()->removeEventListenersForTarget(popup);
    testsupport::tap(1, 1);
    EXPECT_EQ(log, (Log{"item.began", "item.ended"}));

    log.clear();
    dispatcher()->addEventListenerWithSceneGraphPriority(own, popup);
    dispatcher()->removeEventListenersForTarget(popup, true);
    testsupport::tap(1, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    own->release();
}

TEST_F(EventDispatcherTest, TouchesCarryStartPreviousAndCurrentLocationsById) {
    auto* l = listen(scene, "scene", true, true);
    std::vector<Vec2> seen;
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Overwritten on each move, so only the last one is kept. Its previous location is (15,
        // 25), where the move before ended, not the start.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
    };
    testsupport::touchDown(10, 20, 1);
    testsupport::touchDown(300, 300, 2);
    testsupport::touchMove(15, 25, 1);
    testsupport::touchMove(18, 40, 1);
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 20), Vec2(15, 25), Vec2(18, 40)}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 2u);
    testsupport::touchUp(18, 40, 1);
    // The second touch is ended by a cancel under its own id. Either way of ending removes a touch
    // from the active count.
    dispatcher()->touchesCancelled(2, Vec2(0, 0));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    EXPECT_EQ(log.back(), "scene.cancelled");
}

TEST_F(EventDispatcherTest, TapHitsTheNodeCentreInWorldSpace) {
    auto* panel = Node::create();
    panel->setPosition(200, 300);
    panel->setScale(2);
    scene->addChild(panel);
    auto* button = Node::create();
    button->setContentSize(Size(40, 20));
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(50, 50);
    panel->addChild(button);
    auto* l = EventListenerTouchOneByOne::create();
    // Lies outside the button, so it stays recognisable if the callback never accepts a touch.
    Vec2 hit(-1, -1);
    l->onTouchBegan = [&](Touch* t, Event* e) {
        Node* target = e->getCurrentTarget();
        // The touch arrives in world coordinates and is brought into the button's own space, where
        // the hit area is simply its size from (0, 0), whatever the scale of its parents.
        const Vec2 local = target->convertToNodeSpace(t->getLocation());
        const Size& s = target->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
        hit = local;
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, button);
    testsupport::tap(button);
    // The panel's scale applies to the button's position: 200 + 50 * 2 = 300 and 300 + 50 * 2 =
    // 400. Tapping there gives (20, 10) locally, half of 40 by 20.
    EXPECT_EQ(hit, Vec2(20, 10));
    EXPECT_EQ(testsupport::worldCentre(button), Vec2(300, 400));
}

}  // namespace
