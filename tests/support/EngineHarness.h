#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/base/Vec2.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testsupport {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1664;
constexpr float kContentScale = 2048.0f / 768.0f * 0.82f;
constexpr float kFrameSeconds = 1.0f / 60;

// A clean director: no scenes, timers, actions or listeners; the given design
// size, the game's content scale, this thread as the main thread.
void resetEngine(float designWidth = kDesignWidth, float designHeight = kDesignHeight);

// One frame of 1/60 s.
void frame();
// Frames of 1/60 s until `seconds` have passed (rounded to whole frames).
void advance(double seconds);
// Runs the scene (or replaces the running one) and one frame, so it is entered.
void show(engine::Scene* scene);

// Touches in design points (world space); one frame after each phase.
void touchDown(float x, float y, int id = 0);
void touchMove(float x, float y, int id = 0);
void touchUp(float x, float y, int id = 0);
void tap(float x, float y, int id = 0);
// Down and up at the centre of the node's content, in world space.
void tap(const engine::Node* node, int id = 0);
engine::Vec2 worldCentre(const engine::Node* node);

// Walks down by tags: findByTags(scene, {9, 13}) is the child tagged 13 of the
// child tagged 9. Null when a step is missing.
engine::Node* findByTags(engine::Node* root, std::initializer_list<int> tags);

// Resets the engine before and after each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override;
};

}  // namespace testsupport
