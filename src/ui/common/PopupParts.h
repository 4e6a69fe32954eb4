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

// The popups' palette.
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBrown{154, 94, 0, 255};
constexpr engine::Color4B kCashOrange{253, 152, 2, 255};

// A centred one-line label in the game's font.
engine::Label* addText(engine::Node* parent, const std::string& text, float size,
                       const engine::Color4B& colour, bool bold, engine::Vec2 position, int z = 0,
                       int tag = kNoTag);
// Null (and nothing added) when the picture is missing.
engine::Sprite* addSprite(engine::Node* parent, const std::string& image, engine::Vec2 position, int z = 0,
                          int tag = kNoTag);

using ButtonHandler = std::function<void(engine::Ref* sender, engine::ControlEvent event)>;
// A control button that acts when a touch goes down on it, sized to its
// normal picture unless a size is given.
engine::ControlButton* addButton(engine::Node* parent, const std::string& normal,
                                 const std::string& highlighted, engine::Vec2 position, ButtonHandler onDown,
                                 int z = 0, int tag = kNoTag, engine::Size preferred = engine::Size::ZERO);
// The size of a picture; zero when it is missing.
engine::Size imageSize(const std::string& image);

// A close button's place at the upper-right of a panel of size w × h centred at (W/2, Y).
engine::Vec2 closeCorner(float W, float Y, float w, float h, engine::Size close);

// A close button of one picture at the upper-right of that panel.
engine::ControlButton* addCornerClose(engine::Node* parent, const std::string& image, float W, float Y,
                                      float w, float h, ButtonHandler onDown, int tag);

// The video offer of the coin popups on a panel w × h centred at (W/2, Y):
// the ribbon at Y − 0.03·h, the 60-point number over it, the button at
// Y − 0.22·h and its badge at the button's upper-right.
struct DoubleOfferImages {
    const char* ribbon;
    const char* button;
    const char* buttonOn;
    const char* badge;
};
void addDoubleOffer(engine::Node* parent, const DoubleOfferImages& images, float W, float Y, float w, float h,
                    int number, int numberTag, int buttonTag, ButtonHandler onDown);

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
