#include "ui/common/NoticePopup.h"

#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"

namespace noticePopup {
namespace {

// Fractions of the visible size (W, H) or of the panel (bgW, bgH).
constexpr float kPanelY = 0.55f;  // H
constexpr float kTitleY = 0.95f;  // bgH
constexpr float kTitleFontSize = 40;
constexpr float kTextY = 0.23f;      // bgH
constexpr float kTextWidth = 0.8f;   // bgW
constexpr float kTextHeight = 0.3f;  // bgH
constexpr float kTextLineHeight = 50;
constexpr float kTextVerticalSpace = 10;
constexpr float kButtonY = -0.42f;     // bgH below bgY
constexpr float kButtonShift = 0.6f;   // button widths from the middle
constexpr float kViewWidth = 0.9f;  // bgW
// The view's top stands at bgY + 0.4·bgH; its visible area ends where the
// rich text's box begins, so no scrolled line is drawn over that text.
constexpr float kViewTop = 0.40f;                                   // bgH above bgY
constexpr float kViewBottom = kTextY + kTextHeight / 2 - 0.5f;      // bgH below bgY: −0.12
constexpr float kViewHeight = kViewTop - kViewBottom;               // bgH: 0.52
constexpr float kLineSpacing = 5;

}  // namespace

Frame addPanel(engine::Node* popup, const std::string& image, const std::string& title) {
    Frame frame;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    frame.W = visible.width;
    frame.H = visible.height;
    frame.bgY = kPanelY * frame.H;
    auto* panel = engine::Sprite::create(image);
    // W, H and bgY are already set here, while bgW and bgH stay 0. With no panel child to find,
    // addRichText later adds nothing.
    if (!panel) return frame;
    panel->setPosition(0.5f * frame.W, frame.bgY);
    popup->addChild(panel, 0, kPanelTag);
    frame.bgW = panel->getContentSize().width;
    frame.bgH = panel->getContentSize().height;
    if (auto* label = engine::Label::createWithTTF(title, GAME_FONT_FILE, kTitleFontSize)) {
        label->setAlignment(engine::TextHAlignment::CENTER);
        label->setTextColor(engine::Color4B(kBrown, 255));
        label->enableBold();
        label->setPosition(0.5f * frame.bgW, kTitleY * frame.bgH);
        panel->addChild(label, 1, kTitleTag);
    }
    return frame;
}

void addRichText(engine::Node* popup, const Frame& frame, engine::RichText* text) {
    engine::Node* panel = popup->getChildByTag(kPanelTag);
    if (!panel || !text) return;
    text->setLineHeight(kTextLineHeight);
    text->setVerticalSpace(kTextVerticalSpace);
    text->setFixedSize(engine::Size(kTextWidth * frame.bgW, kTextHeight * frame.bgH));
    text->setPosition(0.5f * frame.bgW, kTextY * frame.bgH);
    panel->addChild(text, 1, kTextTag);
}

void addButtonRow(engine::Node* popup, const Frame& frame, engine::MenuItemImage* left,
                  engine::MenuItemImage* right) {
    const float y = frame.bgY + kButtonY * frame.bgH;
    if (left) {
        left->setPosition(0.5f * frame.W - kButtonShift * left->getContentSize().width, y);
        left->setTag(kLeftTag);
    }
    if (right) {
        right->setPosition(0.5f * frame.W + kButtonShift * right->getContentSize().width, y);
        right->setTag(kRightTag);
    }
    if (auto* menu = engine::Menu::create(left, right)) {
        // The items were placed in popup coordinates, so the menu must sit at the origin or it
        // would shift them both.
        menu->setPosition(0, 0);
        popup->addChild(menu, 1, kMenuTag);
    }
}

Fit fitLabel(float h, float vw, float vh) {
    (void)vw;
    // A label of 1000 in a view of 400 gets its centre at 500 and asks for offset -1000. The view
    // limits that to -600, which shows the top of the text.
    if (h > vh) return {h / 2, h, -h};
    // In a view of 400, a label of 300 is centred at 200. One of 100 is under half, so its centre
    // goes to 50 + 150 × 1.5 = 275 and its top to 325, still inside. Exactly half is not raised.
    // The test on vh avoids dividing by zero.
    const float raise = (vh > 0 && h / vh < 0.5f) ? 1.5f : 1.0f;
    return {h / 2 + (vh - h) / 2 * raise, vh, -vh};
}

Scrolling addScrollingText(engine::Node* popup, const Frame& frame, engine::ScrollViewDelegate* delegate,
                           const std::string& text, float fontSize) {
    Scrolling made;
    const float vw = kViewWidth * frame.bgW, vh = kViewHeight * frame.bgH;
    made.view = engine::ScrollView::create(engine::Size(vw, vh));
    made.view->setDirection(engine::ScrollView::Direction::VERTICAL);
    made.view->setTouchEnabled(true);
    // Without bounce the view holds the offset within its content, and the offsets from fitLabel
    // rely on that.
    made.view->setBounceable(false);
    made.view->setDelegate(delegate);
    made.view->setPosition((frame.W - vw) / 2, frame.bgY + kViewBottom * frame.bgH);
    popup->addChild(made.view, 1, kScrollViewTag);

    // Height 0 lets the label wrap at vw and grow as tall as its text needs; that height is what
    // gets fitted below.
    made.label = engine::Label::createWithTTF(text, GAME_FONT_FILE, fontSize, engine::Size(vw, 0),
                                              engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    // The empty view is already on the popup and is still returned, so callers must check the
    // label separately.
    if (!made.label) return made;
    made.label->setLineSpacing(kLineSpacing);
    made.label->setTextColor(engine::Color4B(kBrown, 255));
    made.view->addChild(made.label, 1);
    // Measured after the line spacing is set, since the spacing changes the label's height.
    const Fit fit = fitLabel(made.label->getContentSize().height, vw, vh);
    made.label->setPosition(vw / 2, fit.centreY);
    // Has to precede the offset, whose limits depend on the content size.
    made.view->setContentSize(engine::Size(vw, fit.contentHeight));
    made.view->setContentOffset(engine::Vec2(0, fit.offsetY), false);
    return made;
}

}  // namespace noticePopup
