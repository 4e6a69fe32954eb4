#pragma once

#include <functional>
#include <string>

#include "data/ConfigRecords.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class CYJLGradeLayerDelegate;

// Pieces the idiom-chain, picture and quiz boards build the same way.
namespace BoardParts {

// The cursor: the first of the frames prefix + 1..4 + ".png", scale 0.95,
// cycling endlessly at 0.5 s a frame; null when the first frame is missing.
engine::Sprite* createCursor(const std::string& framePrefix);

// A refill's flight: a big "3" of the image flies from (W/2, 0.7H) to the
// badge in 1.0 s, waits 0.3 s, calls landed and goes. Without badge or image
// landed is called at once.
void flyRefill(engine::Node* screen, const std::string& image, engine::Node* badge, int tag,
               std::function<void()> landed);

// Opens the grade popup over the parent at z-order 3: the last level's form,
// or a promotion to the grade.
void openGradeLayer(engine::Node* parent, CYJLGradeLayerDelegate* listener, bool allPass,
                    const GradeInfo& grade = GradeInfo());

}  // namespace BoardParts
