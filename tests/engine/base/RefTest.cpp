/*
 * Checks reference counting from creation to deletion, using g_alive to see when objects die
 * without touching their pointers. A new object's first reference belongs to the autorelease pool,
 * which frame() drains.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

int g_alive = 0;

class Counted : public Node {
public:
    ENGINE_CREATE_FUNC(Counted)
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
    bool init() override { return !g_failNext; }
    static bool g_failNext;
};
bool Counted::g_failNext = false;

class RefTest : public testsupport::EngineTest {};

TEST_F(RefTest, CreateAutoreleasesAndTheFrameDrainsThePool) {
    Counted* kept = Counted::create();
    Counted* dropped = Counted::create();
    ASSERT_TRUE(kept && dropped);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(kept));
    // The count is now 2; the drain takes it back to 1, while dropped falls to 0 and is deleted.
    kept->retain();
    EXPECT_EQ(g_alive, 2);
    testsupport::frame();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefTest, FailedInitGivesNullAndFreesTheObject) {
    Counted::g_failNext = true;
    EXPECT_EQ(Counted::create(), nullptr);
    // The flag is static, so leaving it set would make later create calls fail too.
    Counted::g_failNext = false;
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefTest, HandBuiltObjectsFollowTheSameOwnership) {
    auto* node = new Counted();
    ASSERT_TRUE(node->init());
    node->autorelease();
    auto* parent = Node::create();
    // Without this the drain would delete the parent, and the node with it.
    parent->retain();
    parent->addChild(node);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    testsupport::frame();
    EXPECT_EQ(node->getReferenceCount(), 1u);  // the parent's
    parent->removeChild(node);
    EXPECT_EQ(g_alive, 0);
    parent->release();
}

}  // namespace
