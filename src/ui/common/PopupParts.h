#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/ui/Control.h"

namespace engine {
class ControlButton;
class Label;
class Node;
class Sprite;
}  // namespace engine

// The building blocks every popup of the game is made of, so that each popup
// file reads like its layout table.
namespace popup {

constexpr int kNoTag = -1;

// A centred one-line label in the game's font.
engine::Label* addText(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour,
                       bool bold, engine::Vec2 position, int z = 0, int tag = kNoTag);
// Null (and nothing added) when the picture is missing.
engine::Sprite* addSprite(engine::Node* parent, const std::string& image, engine::Vec2 position, int z = 0,
                          int tag = kNoTag);

using ButtonHandler = std::function<void(engine::Ref* sender, engine::ControlEvent event)>;
// A control button that acts when a touch goes down on it, sized to its
// normal picture unless a size is given.
engine::ControlButton* addButton(engine::Node* parent, const std::string& normal, const std::string& highlighted,
                                 engine::Vec2 position, ButtonHandler onDown, int z = 0, int tag = kNoTag,
                                 engine::Size preferred = engine::Size::ZERO);
// The size of a picture; zero when it is missing.
engine::Size imageSize(const std::string& image);

// A close button's place at the upper-right of a panel of size w × h centred at (W/2, Y).
engine::Vec2 closeCorner(float W, float Y, float w, float h, engine::Size close);

// Every touch that begins on the screen ends at this popup.
void swallowTouches(engine::Node* popup);

// The balance row of the coin popups on a panel w wide: "我的金币：" at
// W/2 − 0.25·w, then the small coin, the balance (tag 18) and its red-paper
// value (tag 17), each set off from the one before by its width, all on y.
constexpr int kBalanceTag = 18;
constexpr int kCashValueTag = 17;
void addBalanceRow(engine::Node* parent, float W, float w, float y);
// Shows the stored balance again, the row laid out anew for the new widths.
void updateBalanceRow(engine::Node* parent);

}  // namespace popup
