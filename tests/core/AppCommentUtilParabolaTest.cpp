/*
 * Runs the action built by createParabola on a node in a shown scene and compares the node's
 * position with a cubic Bezier curve computed here. Each case resets the engine, places the node
 * at the start, runs the action for one second and samples it at a quarter, at half and past the
 * end. The expected control points are worked out separately in the test, so a change to the
 * curve's shape in createParabola has to be made here as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AppCommentUtil.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/EaseInOut.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineHarness.h"

using engine::Vec2;

namespace {

class AppCommentUtilParabolaTest : public testsupport::EngineTest {};

// Weighted sum of the four points, with weights that add up to 1. At t = 0 it is p0, at t = 1 it
// is p3, and at 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
Vec2 cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

TEST_F(AppCommentUtilParabolaTest, FliesAlongTheLiftedCurveToTheEnd) {
    struct Case {
        float angle;
        Vec2 start, end;
        float height;
    };
    const Case cases[] = {
        {90, {100, 200}, {500, 900}, 150},
        {0, {100, 200}, {500, 900}, 150},
        {60, {400, 300}, {80, 1500}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        testsupport::resetEngine();
        auto* scene = engine::Scene::create();
        auto* coin = engine::Node::create();
        scene->addChild(coin);
        coin->setPosition(c.start);
        testsupport::show(scene);

        engine::ActionInterval* move =
            AppCommentUtil::createParabola(1.0f, c.start, c.end, c.height, c.angle);
        // The curve comes wrapped in an ease, which changes the progress along it but not the
        // duration.
        ASSERT_NE(dynamic_cast<engine::EaseInOut*>(move), nullptr);
        EXPECT_FLOAT_EQ(move->getDuration(), 1.0f);
        coin->runAction(move);

        // The angle is in degrees. At 90 the cosine is about 0 and both control points sit at y =
        // 200 + 150 = 350. At 0 it is 1 and each point is also raised by its own x: (200, 550) and
        // (300, 650).
        const float cosine = std::cos(c.angle * 3.14159265f / 180);
        const float x1 = c.start.x + (c.end.x - c.start.x) * 0.25f;
        const float x2 = c.start.x + (c.end.x - c.start.x) * 0.5f;
        const Vec2 p1(x1, c.start.y + c.height + cosine * x1), p2(x2, c.start.y + c.height + cosine * x2);
        // A quarter in, the ease of rate 0.7 is ahead of the clock:
        // 0.5 * 0.5^0.7 of the curve (a rate of 1 would be a quarter).
        testsupport::advance(0.25);
        // 0.5 * 0.5^0.7 is about 0.308.
        const Vec2 quarter = cubic(c.start, p1, p2, c.end, 0.5f * std::pow(0.5f, 0.7f));
        EXPECT_NEAR(coin->getPosition().x, quarter.x, 0.5f);
        EXPECT_NEAR(coin->getPosition().y, quarter.y, 0.5f);

        // Halfway the ease is at one half for any rate.
        testsupport::advance(0.25);
        Vec2 half = cubic(c.start, p1, p2, c.end, 0.5f);
        EXPECT_NEAR(coin->getPosition().x, half.x, 0.5f);
        EXPECT_NEAR(coin->getPosition().y, half.y, 0.5f);

        // Brings the total to 1.1 seconds, past the duration of 1, so the node must have come to
        // rest on the end point.
        testsupport::advance(0.6);
        EXPECT_NEAR(coin->getPosition().x, c.end.x, 1e-3f);
        EXPECT_NEAR(coin->getPosition().y, c.end.y, 1e-3f);
    }
}

}  // namespace
