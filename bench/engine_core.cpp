// One frame of a busy screen and one touch over a deep scene, against the
// frame budget of 16.7 ms.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Event.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"

using namespace engine;

namespace {

// 10 layers of 99 nodes each under one scene: 1,000 nodes in all.
Scene* buildScene(std::vector<Node*>& leaves) {
    Director* d = Director::getInstance();
    // The director is one instance for the whole process, so whatever an earlier benchmark left in
    // it is dropped before the new scene is built.
    d->reset();
    markMainThread();
    d->setDesignResolutionSize(768, 1664, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    for (int l = 0; l < 10; ++l) {
        auto* layer = Layer::create();
        scene->addChild(layer, l);
        for (int i = 0; i < 99; ++i) {
            auto* n = Node::create();
            n->setContentSize(Size(60, 60));
            n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            // A grid of nine columns 80 apart and rows 120 apart. The last node, i = 98, falls in
            // column 8 and row 10, at (680, 1300), still inside the 768 x 1664 design size.
            n->setPosition(static_cast<float>(40 + (i % 9) * 80), static_cast<float>(100 + (i / 9) * 120));
            // The z-orders repeat 0, 1, 2, so the order of adding is not the order of drawing.
            layer->addChild(n, i % 3);
            leaves.push_back(n);
        }
    }
    d->runWithScene(scene);
    // One frame is run here, before the timing loops, to keep the scene's first step out of the
    // figures.
    d->frame(1.0f / 60);
    return scene;
}

void BM_Frame(benchmark::State& state) {
    std::vector<Node*> nodes;
    buildScene(nodes);
    for (int i = 0; i < 300; ++i) {
        // Takes every third node; the highest index is 299 * 3 = 897, within the 990 leaves.
        Node* n = nodes[static_cast<size_t>(i * 3)];
        const Vec2 p = n->getPosition();
        // One round lasts 0.5 + 0.5 + 0.2 + 0.2 = 1.4 seconds and ends at the starting position
        // and scale 1, so endless repeats do not drift. The nullptr marks the end of the argument
        // list.
        n->runAction(RepeatForever::create(Sequence::create(
            MoveTo::create(0.5f, p + Vec2(20, 0)), EaseInOut::create(MoveTo::create(0.5f, p), 2),
            ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), nullptr)));
    }
    int ticks = 0;
    for (int i = 0; i < 100; ++i) {
        Node* n = nodes[static_cast<size_t>(i * 7 + 1)];
        // The callback holds a reference to the local ticks, so the director is reset before this
        // function returns.
        n->schedule([&ticks](float) { ++ticks; }, "tick", 0.1f);
    }
    Director* d = Director::getInstance();
    for (auto _ : state) d->frame(1.0f / 60);
    benchmark::DoNotOptimize(ticks);
    d->reset();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_TouchDispatch(benchmark::State& state) {
    std::vector<Node*> nodes;
    buildScene(nodes);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // Like a button: hit-test its own box; the touch lands on none of them.
        l->onTouchBegan = [&hits](Touch* t, Event* e) {
            Node* n = e->getCurrentTarget();
            const Size& s = n->getContentSize();
            // The touch is converted to the node's own space, where its box starts at (0, 0).
            // Returning false leaves the touch unclaimed, so the dispatcher goes on to the next
            // listener.
            if (!Rect(0, 0, s.width, s.height).containsPoint(n->convertToNodeSpace(t->getLocation())))
                return false;
            ++hits;
            return true;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(l, nodes[static_cast<size_t>(i * 4 + 2)]);
    }
    // The box nearest this point is centred on (40, 100) and spans 10 to 70 in x and 70 to 130 in
    // y, so (2, 2) is outside them all.
    const Vec2 miss(2, 2);
    for (auto _ : state) {
        dispatcher->touchesBegan(0, miss);
        dispatcher->touchesEnded(0, miss);
    }
    benchmark::DoNotOptimize(hits);
    // The listeners refer to the local hits, so they must not be called after this function ends.
    Director::getInstance()->reset();
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
