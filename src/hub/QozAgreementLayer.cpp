/*
 * Shows the consent popup: a dimmed layer with a panel, two buttons and a scrolling permissions
 * text. panelCreate runs first because it sets bgY, bgW and bgH, from which the buttons and the
 * scroll view are placed. Accepting tells the delegate and removes the popup, while refusing only
 * shows a toast and leaves it open.
 */
#include "hub/QozAgreementLayer.h"

#include "app/AppConstants.h"
#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "hub/QozAgreementLayerDelegate.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"

namespace {

// Alpha 128 of 255 lets about half of the screen behind show through.
const engine::Color4B kDim(0, 0, 0, 128);
const engine::Color3B kBrown(154, 94, 0);
constexpr int kClickSound = 5;

// Panel and its parts, in fractions of the visible size (W, H) or of the panel (bgW, bgH).
constexpr float kPanelY = 0.55f;           // H
constexpr float kTitleY = 0.95f;           // bgH
constexpr float kTitleFontSize = 40;
constexpr float kConsentY = 0.23f;         // bgH
constexpr float kConsentWidth = 0.8f;      // bgW
constexpr float kConsentHeight = 0.3f;     // bgH
constexpr float kConsentFontSize = 34;
constexpr float kConsentLineHeight = 50;
constexpr float kConsentVerticalSpace = 10;
// Negative, and counted from the panel's own y: with bgY 550 and bgH 600 the buttons sit at 550 -
// 252 = 298.
constexpr float kButtonY = -0.42f;         // bgH below bgY
// Each button moves by its own width: two buttons 200 wide move 120 to either side of the middle,
// so 240 lies between their positions.
constexpr float kButtonShift = 0.6f;       // button widths from the middle
constexpr float kViewWidth = 0.9f;         // bgW
constexpr float kViewHeight = 0.55f;       // bgH
// With bgY 550 and bgH 600 the view starts at 550 - 90 = 460 and is 330 high.
constexpr float kViewBottom = -0.15f;      // bgH below bgY
constexpr float kPermissionsFontSize = 30;
constexpr float kPermissionsLineSpacing = 5;

const char* const kTitle = "隐私政策提示";
const char* const kConsentBefore = "请您充分阅读并理解决我们的";
const char* const kAgreementLink = "《用户协议》";
const char* const kBetweenLinks = "、";
const char* const kPrivacyLink = "《隐私政策》";
const char* const kConsentAfter = "及上述权限内容，并同意的情况下，使用本产品。";
const char* const kPermissions =
    "【权限-存储】：您使用本产品时，为了缓存数据信息，我们需要您授权存储权限；\n"
    "\n"
    "【权限-获取设备信息】：您下载并打开本产品时，为了实现风控目的，我们为防止机器人恶意盗刷金币，"
    "我们需要您提供设备权限，以便我们获取您的设备信息；\n"
    "\n"
    "【权限-地理位置】：基于不同的地域展现不同的活动及实现风控需要，基于您的明确同意，"
    "我们需要收集您的地理位置信息。";

}  // namespace

const char* const QozAgreementLayer::kRefuseToast = "需同意才能使用本产品";

bool QozAgreementLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    // Must come before the next two steps, which read the panel's measures.
    panelCreate();
    buttonsCreate();
    permissionsCreate();
    popup::swallowTouches(this);
    return true;
}

void QozAgreementLayer::panelCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    bgY = H * kPanelY;
    auto* panel = engine::Sprite::create("qoz_agreement_bg.png");
    if (!panel) return;
    panel->setPosition(W * 0.5f, bgY);
    addChild(panel, 0, kPanelTag);
    // The size comes from the picture, so replacing the image also moves and resizes the title,
    // consent text, buttons and scroll view.
    bgW = panel->getContentSize().width;
    bgH = panel->getContentSize().height;

    if (auto* title = engine::Label::createWithTTF(kTitle, GAME_FONT_FILE, kTitleFontSize)) {
        title->setAlignment(engine::TextHAlignment::CENTER);
        title->setTextColor(engine::Color4B(kBrown, 255));
        title->enableBold();
        title->setPosition(bgW * 0.5f, bgH * kTitleY);
        // Title and consent text are children of the panel, so their positions are fractions of
        // its size, not of the screen.
        panel->addChild(title, 1, kTitleTag);
    }

    // System font; a tap on a link opens its page in the browser.
    auto* consent = engine::RichText::create();
    // The five pieces form one sentence and must be pushed in reading order.
    consent->pushText(kConsentBefore, kBrown, kConsentFontSize);
    consent->pushLink(kAgreementLink, AGREEMENT_URL, kBrown, kConsentFontSize);
    consent->pushText(kBetweenLinks, kBrown, kConsentFontSize);
    consent->pushLink(kPrivacyLink, PRIVACY_URL, kBrown, kConsentFontSize);
    consent->pushText(kConsentAfter, kBrown, kConsentFontSize);
    consent->setLineHeight(kConsentLineHeight);
    consent->setVerticalSpace(kConsentVerticalSpace);
    consent->setFixedSize(engine::Size(bgW * kConsentWidth, bgH * kConsentHeight));
    consent->setPosition(bgW * 0.5f, bgH * kConsentY);
    panel->addChild(consent, 1, kConsentTextTag);
}

void QozAgreementLayer::buttonsCreate() {
    const float W = visibleSize.width;
    const float y = bgY + bgH * kButtonY;
    auto* refuse = engine::MenuItemImage::create("qoz_agreement_refuse_btn.png", "qoz_agreement_refuse_on_btn.png",
                                                 [this](engine::Ref* sender) { refuseTouch(sender); });
    auto* ok = engine::MenuItemImage::create("qoz_agreement_ok_btn.png", "qoz_agreement_ok_on_btn.png",
                                             [this](engine::Ref* sender) { okTouch(sender); });
    if (refuse) {
        refuse->setPosition(W * 0.5f - kButtonShift * refuse->getContentSize().width, y);
        refuse->setTag(kRefuseTag);
    }
    if (ok) {
        ok->setPosition(W * 0.5f + kButtonShift * ok->getContentSize().width, y);
        ok->setTag(kOkTag);
    }
    if (auto* menu = engine::Menu::create(refuse, ok)) {
        // With the menu at the origin, the item positions computed above count as positions in
        // this layer.
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
}

// Returns the label's centre, the content height and the offset for a text of height h in a view
// of height vh. A text taller than the view, say 400 in 300, gives centre 200 and content height
// 400. A shorter one keeps the content as high as the view and is placed within it.
QozAgreementLayer::Fit QozAgreementLayer::fitLabel(float h, float vw, float vh) {
    (void)vw;
    if (h > vh) return {h / 2, h, -h};
    // A text under half the view's height is moved up by half as much again: h 100 in vh 300 gives
    // 50 + 100 * 1.5 = 200, while h 200 gives 100 + 50 = 150, the exact middle. Testing vh first
    // avoids dividing by zero.
    const float raise = (vh > 0 && h / vh < 0.5f) ? 1.5f : 1.0f;
    return {h / 2 + (vh - h) / 2 * raise, vh, -vh};
}

void QozAgreementLayer::permissionsCreate() {
    const float vw = bgW * kViewWidth, vh = bgH * kViewHeight;
    scrollView = engine::ScrollView::create(engine::Size(vw, vh));
    scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    scrollView->setTouchEnabled(true);
    scrollView->setBounceable(false);
    scrollView->setDelegate(this);
    scrollView->setPosition((visibleSize.width - vw) / 2, bgY + bgH * kViewBottom);
    addChild(scrollView, 1, kScrollViewTag);

    // The width is fixed and the height left at 0, so the text wraps to the view's width and its
    // height follows from the number of lines.
    permissionsLabel = engine::Label::createWithTTF(kPermissions, GAME_FONT_FILE, kPermissionsFontSize,
                                                    engine::Size(vw, 0), engine::TextHAlignment::LEFT,
                                                    engine::TextVAlignment::TOP);
    if (!permissionsLabel) return;
    // Set before the height is read for fitLabel, because the spacing between lines adds to it.
    permissionsLabel->setLineSpacing(kPermissionsLineSpacing);
    permissionsLabel->setTextColor(engine::Color4B(kBrown, 255));
    scrollView->addChild(permissionsLabel, 1);

    const Fit fit = fitLabel(permissionsLabel->getContentSize().height, vw, vh);
    permissionsLabel->setPosition(vw / 2, fit.centreY);
    scrollView->setContentSize(engine::Size(vw, fit.contentHeight));
    scrollView->setContentOffset(engine::Vec2(0, fit.offsetY), false);
}

void QozAgreementLayer::okTouch(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    // The listener's going on must not take the popup away under this call.
    retain();
    // The listener is told while the popup is still attached; without a listener the popup just
    // closes.
    if (delegate) delegate->QozAgreementLayerOK();
    removeFromParentAndCleanup(true);
    release();
}

// Neither the delegate nor the stored consent is touched, so the player can still accept
// afterwards.
void QozAgreementLayer::refuseTouch(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    PubToastUtil::showToast(kRefuseToast);
}
