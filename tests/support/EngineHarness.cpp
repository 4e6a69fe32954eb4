/*
 * Drives the engine by hand for tests: nothing here runs a main loop, so timers and actions
 * advance only when frame() is called. Touches go straight to the director's event dispatcher,
 * each phase followed by a frame. A test resets the engine, shows a scene, then mixes touches with
 * advance().
 */
#include "support/EngineHarness.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"

using engine::Director;

namespace testsupport {

void resetEngine(float designWidth, float designHeight) {
    engine::markMainThread();
    Director* d = Director::getInstance();
    d->reset();
    // Frame and design size are equal, so design points map one to one to the frame.
    d->setFrameSize(designWidth, designHeight);
    d->setDesignResolutionSize(designWidth, designHeight, engine::ResolutionPolicy::ExactFit);
    d->setContentScaleFactor(kContentScale);
}

void EngineTest::TearDown() {
    Director::getInstance()->reset();
}

void frame() {
    Director::getInstance()->frame(kFrameSeconds);
}

void advance(double seconds) {
    // 0.25 s gives 15 frames and 0.12 s gives 7; less than half a frame runs none.
    const long frames = std::lround(seconds / kFrameSeconds);
    for (long i = 0; i < frames; ++i) frame();
}

void show(engine::Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    frame();
}

void touchDown(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->touchesBegan(id, engine::Vec2(x, y));
    frame();
}

void touchMove(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->touchesMoved(id, engine::Vec2(x, y));
    frame();
}

void touchUp(float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->touchesEnded(id, engine::Vec2(x, y));
    frame();
}

// Takes two frames, so three taps in a row use up 0.1 s of engine time.
void tap(float x, float y, int id) {
    touchDown(x, y, id);
    touchUp(x, y, id);
}

engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

void tap(const engine::Node* node, int id) {
    if (!node) {
        // Fails the test without ending it, so the caller goes on after the missing tap.
        ADD_FAILURE() << "tap on a missing node";
        return;
    }
    const engine::Vec2 p = worldCentre(node);
    tap(p.x, p.y, id);
}

// An empty list gives the root itself, and a null root gives null.
engine::Node* findByTags(engine::Node* root, std::initializer_list<int> tags) {
    engine::Node* node = root;
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

}  // namespace testsupport
