#pragma once

#include <string>

#include "engine/base/Color.h"

namespace engine {
class Label;
class MenuItemImage;
class Node;
class RichText;
class ScrollView;
class ScrollViewDelegate;
}  // namespace engine

// The layout that the consent popup and the account-cancellation popup share:
// a panel at 0.55 of the height with its title at the top, a rich text in its
// lower part, a scrolling text in the middle and two buttons under it.
namespace noticePopup {

// Children of the popup.
constexpr int kPanelTag = 1;
constexpr int kMenuTag = 2;
constexpr int kScrollViewTag = 3;
// Children of the panel.
constexpr int kTitleTag = 1;
constexpr int kTextTag = 2;
// Items of the menu, left to right.
constexpr int kLeftTag = 1;
constexpr int kRightTag = 2;

constexpr engine::Color3B kBrown{154, 94, 0};

// The panel's size and the height of its centre; zero sizes when the picture is missing.
struct Frame {
    float W = 0, H = 0;
    float bgW = 0, bgH = 0, bgY = 0;
};

// The panel picture centred at (W/2, 0.55·H) with its 40-point title at 0.95 of its height.
Frame addPanel(engine::Node* popup, const std::string& image, const std::string& title);

// The rich text, filled by the caller, fixed to 0.8·bgW × 0.3·bgH at (0.5·bgW, 0.23·bgH) of the panel.
void addRichText(engine::Node* popup, const Frame& frame, engine::RichText* text);

// The two buttons at bgY − 0.42·bgH, each 0.6 of its width from the middle, in a menu of their own.
void addButtonRow(engine::Node* popup, const Frame& frame, engine::MenuItemImage* left,
                  engine::MenuItemImage* right);

// Places a label of height h in a view of vw x vh: taller than the view it
// opens at its first line; shorter it is centred, and raised when under half
// the view. The label's centre, the content height and the offset asked for
// (before the view clamps it).
struct Fit {
    float centreY = 0;
    float contentHeight = 0;
    float offsetY = 0;
};
Fit fitLabel(float h, float vw, float vh);

// The scrolling text: a view of 0.9·bgW × 0.52·bgH from bgY − 0.12·bgH (the top
// of the rich text's box) up to bgY + 0.4·bgH, without bounce, holding the wrapped label fitted as above. Null when the label cannot be made.
struct Scrolling {
    engine::ScrollView* view = nullptr;
    engine::Label* label = nullptr;
};
Scrolling addScrollingText(engine::Node* popup, const Frame& frame, engine::ScrollViewDelegate* delegate,
                           const std::string& text, float fontSize);

}  // namespace noticePopup
