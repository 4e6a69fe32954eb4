#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/ui/TextAlignment.h"

namespace engine {
class ControlButton;
class Label;
class MenuItemImage;
class Node;
class Ref;
class Touch;
}  // namespace engine

// Pieces that the wallet's screens and popups all build the same way.
namespace WalletUi {

// The brown of the wallet's titles and texts.
const engine::Color3B kBrown{154, 94, 0};
// The red of money figures.
const engine::Color3B kMoneyRed{228, 38, 0};
// The full screens' background.
const engine::Color4B kScreenColour{204, 222, 202, 255};

struct TextStyle {
    float size = 26;
    engine::Color3B colour = kBrown;
    bool bold = false;
    engine::TextHAlignment align = engine::TextHAlignment::CENTER;
    float lineSpacing = 0;
    float wrapWidth = 0;  // 0: no wrapping
};

// A label in the game's font.
engine::Label* label(const std::string& text, const TextStyle& style);

// The back item at (b.w, H - b.h) in a menu of its own at (0, 0); a tap plays
// the click sound, then onBack runs.
engine::MenuItemImage* addBackButton(engine::Node* parent, std::function<void()> onBack);

// A control button on a nine-slice background that acts when a touch lands on
// it. An empty normal image gives a button without background of the given
// size; otherwise the size is the normal image's unless one is given.
engine::ControlButton* touchDownButton(const std::string& normal, const std::string& highlighted,
                                       std::function<void()> onTouch,
                                       engine::Size preferred = engine::Size::ZERO);

// A one-by-one listener on the node that claims every touch while the node is
// shown; swallowing keeps the screen beneath from seeing it.
void claimAllTouches(engine::Node* node, bool swallow, std::function<void(engine::Touch*)> onBegan = {});

// A one-by-one listener, not swallowing, on a screen with a text field: a
// touch that begins on the node tagged targetTag (on the field itself when
// that node is missing) opens the keyboard of the field tagged fieldTag.
void openKeyboardOnTouch(engine::Node* screen, int fieldTag, int targetTag);

// The popups' close: the node leaves its parent `delay` seconds later (a
// second call in that time changes nothing).
void removeLater(engine::Node* node, float delay);
constexpr float kCloseDelay = 0.2f;

}  // namespace WalletUi
