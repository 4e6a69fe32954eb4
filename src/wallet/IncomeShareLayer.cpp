/*
 * Builds the card, title and buttons in init() and leaves the text to shareDecrUICreate(), which
 * relies on the panel measurements init() stored. Both buttons end in close(), which marks the
 * popup as closing and has it removed after a short delay. Sharing calls the delegate first, so
 * the listener can put up the share picture while the popup is still there.
 */
#include "wallet/IncomeShareLayer.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
// Alpha 100 of 255 darkens the screen beneath but leaves it visible.
const engine::Color4B kDim{0, 0, 0, 100};
const char* const kTitle = "邀请收益";
const char* const kDefaultText =
    "分享到朋友圈邀请几个好友一起玩，你每天都会获得几十块钱，好友们产生的收益，你同样可以获得分成收入，快快点"
    "击分享吧！";

// Layout: fractions of H and of the panel (p) and its parts.
constexpr float kPanelY = 0.6f;
constexpr float kTitleY = 0.42f, kCardBelowTitle = 0.65f, kShareY = -0.4f, kTextY = -0.2f;
constexpr float kCloseInset = 0.8f, kTextWidth = 0.9f;
constexpr float kTitleSize = 40, kTextSize = 28, kLineSpacing = 10;

}  // namespace

bool IncomeShareLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;

    if (auto* panel = engine::Sprite::create("income/income_share_bg.png")) {
        panel->setPosition(W / 2, kPanelY * H);
        addChild(panel, 0, kPanelTag);
        panelWidth = panel->getContentSize().width;
        panelHeight = panel->getContentSize().height;
    }
    // Kept outside the branch so the parts still have a centre when the panel picture is missing.
    panelY = kPanelY * H;
    const float pw = panelWidth, ph = panelHeight, py = panelY;

    float titleY = py + kTitleY * ph;
    if (auto* title = WalletUi::label(
            kTitle, {kTitleSize, WalletUi::kBrown, true, engine::TextHAlignment::CENTER, kLineSpacing})) {
        title->setPosition(W / 2, titleY);
        addChild(title, 0);
    }
    if (auto* card = engine::Sprite::create("income/income_share_card.png")) {
        // Hangs from the title's line by 0.65 of its own height: a card 300 high is centred 195
        // lower, with its upper edge 45 below that line.
        card->setPosition(W / 2, titleY - kCardBelowTitle * card->getContentSize().height);
        addChild(card, 0);
    }
    if (auto* share = WalletUi::touchDownButton("income/income_share_btn.png",
                                                "income/income_share_on_btn.png", [this] { toShare(); })) {
        share->setPosition(W / 2, py + kShareY * ph);
        addChild(share, 0, kShareTag);
    }
    if (auto* close = WalletUi::touchDownButton("public_close2_btn.png", "", [this] { toClose(); })) {
        const engine::Size c = close->getContentSize();
        // Sits inside the panel's upper right corner. A button 60 square has its centre 48 in from
        // both edges, leaving a margin of 18.
        close->setPosition(W / 2 + pw / 2 - kCloseInset * c.width, py + ph / 2 - kCloseInset * c.height);
        addChild(close, 0, kCloseTag);
    }
    WalletUi::claimAllTouches(this, true);
    return true;
}

// Call after init(), and once: each call adds another text block under the same tag. The wrapping
// width is nine tenths of the panel, 630 for a panel 700 wide.
void IncomeShareLayer::shareDecrUICreate(std::string text) {
    if (text.empty()) text = kDefaultText;
    WalletUi::TextStyle style{kTextSize,    WalletUi::kBrown,       false, engine::TextHAlignment::LEFT,
                              kLineSpacing, kTextWidth * panelWidth};
    if (auto* block = WalletUi::label(text, style)) {
        block->setPosition(visibleSize.width / 2, panelY + kTextY * panelHeight);
        addChild(block, 0, kTextTag);
    }
}

void IncomeShareLayer::toShare() {
    // One share per popup: it is already on its way out.
    if (closing) return;
    AppSoundUtil::playSound(kClickSound);
    // The listener is a plain pointer this popup does not own. Without one the button simply
    // closes the popup.
    if (delegate) delegate->incomeShareLayerShare();
    close();
}

void IncomeShareLayer::toClose() {
    AppSoundUtil::playSound(kClickSound);
    close();
}

void IncomeShareLayer::close() {
    // Set before the delay starts, because the buttons stay in place until the removal; a share
    // press in that time is ignored.
    closing = true;
    WalletUi::removeLater(this, WalletUi::kCloseDelay);
}
