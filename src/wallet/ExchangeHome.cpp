/*
 * Shows the wallet hub, with the player's head, name and invitation code, the balance and the ways
 * into the other wallet screens. menuCreate builds it from the top down, each part placed from the
 * one above it, and tags the parts that change. onEnter then redraws the head, name, login button
 * and balance, so that changes made on a pushed screen show on return. Logging in and out ends in
 * the same redraw methods, which reuse the name label and login buttons already there.
 */
#include "wallet/ExchangeHome.h"

#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/AppSetting.h"
#include "wallet/Exchange.h"
#include "wallet/IncomeHome.h"
#include "wallet/InputInvitation.h"
#include "wallet/MyWallet.h"
#include "wallet/WalletAccount.h"
#include "wallet/WalletUi.h"
#include "wallet/WxShareLayer.h"

namespace {

constexpr int kClickSound = 5;
const char* const kHeadMask = "main_head_bg.png";
const char* const kDefaultHead = "main_head.png";
const char* const kCodePrefix = "邀请码：";
const char* const kCopied = "复制成功";
const char* const kNotBound = "微信未绑定，请先绑定微信！";
// In the same order as the table of doors in menuCreate; the two are matched by index, so a change
// to one needs the same change in the other.
const char* const kCaptions[] = {"红包提现", "我的钱包", "邀请收益"};
const engine::Color3B kCaptionBrown{154, 95, 0};

// Layout, in the elements' own sizes unless said otherwise.
constexpr float kHeadY = 0.7f;                            // head heights below the top
constexpr float kNameGap = 0.8f;                          // name heights below the head's bottom
constexpr float kLoginGap = 0.9f;                         // button heights below the name
constexpr float kInviteGap = 3.0f;                        // frame heights below the name
constexpr float kPanelGap = 0.65f;                        // panel heights below the invitation frame
constexpr float kCoinIconX = -0.45f, kCoinIconY = 0.34f;  // of the panel
// Fractions of the panel's size from its centre. The doors stand at -0.32, -0.02 and 0.28 of its
// width, each with its caption below on the same x.
constexpr float kButtonX = -0.32f, kButtonStep = 0.3f, kButtonY = -0.06f, kCaptionY = -0.28f;
constexpr float kNameSize = 42, kCodeSize = 26, kCoinSize = 46, kBracketSize = 32, kMoneySize = 46,
                kCaptionSize = 38;

}  // namespace

// The slot is only prepared here; toLogin claims it when a login really starts.
ExchangeHome::ExchangeHome() : login(weiXinLoginListener(this)) {}

engine::Scene* ExchangeHome::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = ExchangeHome::create()) scene->addChild(layer, 0);
    return scene;
}

bool ExchangeHome::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    menuCreate();
    return true;
}

void ExchangeHome::menuCreate() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    // The head must come before the name, which is placed below its frame, and both before the
    // rest, which is measured from the name.
    createUserHeadImage();
    createUserInfo();
    engine::Node* head = getChildByTag(kHeadFrameTag);
    engine::Node* name = getChildByTag(kNameTag);
    // If a part is missing, the next one up stands in for it, so the layout moves up instead of
    // failing.
    const float headY = head ? head->getPositionY() : H;
    const float headH = head ? head->getContentSize().height : 0;
    const float nameY = name ? name->getPositionY() : headY;

    float inviteY = nameY, inviteW = 0;
    if (auto* frame = engine::Sprite::create("cash_home_invite_code_bg.png")) {
        // With the name at y 900 and a frame 60 high, the frame's centre lands at 900 - 180 = 720.
        // Without the frame the code label takes the name's row.
        inviteY = nameY - kInviteGap * frame->getContentSize().height;
        inviteW = frame->getContentSize().width;
        frame->setPosition(W / 2, inviteY);
        addChild(frame, 0);
    }
    if (auto* code = WalletUi::label(kCodePrefix + PubUserDefaultUtil::getUserInvitationCode(),
                                     TextStyle{kCodeSize, WalletUi::kBrown, false})) {
        code->setPosition(W / 2, inviteY);
        addChild(code, 0);
    }
    if (auto* copy = WalletUi::touchDownButton("cash_home_copy_btn.png", "cash_home_copy_on_btn.png",
                                               [this] { toCopy(); })) {
        // Half the frame's width from the middle puts the button's centre on the frame's right
        // edge.
        copy->setPosition(W / 2 + 0.5f * inviteW, inviteY);
        addChild(copy, 0, kCopyTag);
    }

    if (auto* panel = engine::Sprite::create("cash_home_info_bg.png")) {
        const engine::Size fb = panel->getContentSize();
        // The centre is 0.65 of the panel's height below the invitation row, so a panel 400 high
        // has its centre 260 below that row and its top edge 60 below. The parts on the panel are
        // children of the screen and not of the panel, so they are all placed from this point.
        const engine::Vec2 at(W / 2, inviteY - kPanelGap * fb.height);
        panel->setPosition(at);
        addChild(panel, 0);
        if (auto* icon = engine::Sprite::create("public_coin.png")) {
            const engine::Size ci = icon->getContentSize();
            // The icon's left edge falls at 0.45 of the panel's width left of the centre, which is
            // 5% in from the panel's edge.
            icon->setPosition(at.x + kCoinIconX * fb.width + 0.5f * ci.width, at.y + kCoinIconY * fb.height);
            addChild(icon, 0);
            if (auto* count = WalletUi::label(std::to_string(PubUserDefaultUtil::getUserGoldCoin()),
                                              TextStyle{kCoinSize, WalletUi::kMoneyRed, true})) {
                const float cw = count->getContentSize().width;
                count->setPosition(icon->getPositionX() + 0.8f * ci.width + 0.5f * cw, icon->getPositionY());
                // The count and the money text carry tags because updateValue rewrites them in
                // place; the icon never changes and has none.
                addChild(count, 0, kCoinCountTag);
                const float cx = count->getPositionX();
                WalletAccount::addMoneyTail(
                    this, [cx, cw](float ow) { return cx + 0.6f * cw + 0.5f * ow; }, icon->getPositionY(),
                    {kBracketSize, kMoneySize}, kMoneyTag);
            }
        }
        // One row per door: its picture, the method it opens and the tag it can be found by.
        struct Door {
            const char* image;
            void (ExchangeHome::*action)();
            int tag;
        };
        const Door doors[] = {{"cash_home_money.png", &ExchangeHome::toCash, kCashTag},
                              {"cash_home_lucky_bag.png", &ExchangeHome::toMyWallet, kWalletTag},
                              {"cash_home_share_profit_coin.png", &ExchangeHome::toShare, kIncomeTag}};
        for (int i = 0; i < 3; ++i) {
            // On a panel 600 wide the three doors stand at -192, -12 and 168 from its centre.
            const float x = at.x + (kButtonX + i * kButtonStep) * fb.width;
            // Copied out of the table because the button keeps the function after this local array
            // is gone; the lambda captures the copy by value.
            auto action = doors[i].action;
            if (auto* button =
                    WalletUi::touchDownButton(doors[i].image, "", [this, action] { (this->*action)(); })) {
                button->setPosition(x, at.y + kButtonY * fb.height);
                addChild(button, 0, doors[i].tag);
            }
            // Made even when the button is not, so a missing picture still leaves its caption in
            // place.
            if (auto* caption = WalletUi::label(kCaptions[i], TextStyle{kCaptionSize, kCaptionBrown, true})) {
                caption->setPosition(x, at.y + kCaptionY * fb.height);
                addChild(caption, 0);
            }
        }
    }
    // The income door beckons for as long as the screen lives.
    if (engine::Node* income = getChildByTag(kIncomeTag)) {
        // Four scalings of 0.2 s and a pause of 2 s make a round of 2.8 s. The door rests at 1.1
        // times its size during the pause, so it does not return to its plain size between rounds.
        income->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.3f), engine::ScaleTo::create(0.2f, 1.1f),
                                     engine::ScaleTo::create(0.2f, 1.3f), engine::ScaleTo::create(0.2f, 1.1f),
                                     engine::DelayTime::create(2.0f))));
    }

    // Plays the click before the action, which is why toBack, toGetCoin and toSetting have no
    // sound of their own, unlike the actions behind the touch-down buttons. Passes on null when
    // the item cannot be made.
    auto item = [this](const char* normal, const char* selected, void (ExchangeHome::*action)(), int tag) {
        auto* made = engine::MenuItemImage::create(normal, selected, [this, action](engine::Ref*) {
            AppSoundUtil::playSound(kClickSound);
            (this->*action)();
        });
        if (made) made->setTag(tag);
        return made;
    };
    engine::MenuItemImage* back =
        item("public_back_btn.png", "public_back_on_btn.png", &ExchangeHome::toBack, kBackItemTag);
    engine::MenuItemImage* code = item("cash_home_input_code.png", "cash_home_input_code_on.png",
                                       &ExchangeHome::toGetCoin, kInputCodeItemTag);
    engine::MenuItemImage* setting =
        item("cash_home_setting.png", "cash_home_setting_on.png", &ExchangeHome::toSetting, kSettingItemTag);
    auto* menu = engine::Menu::create();
    for (engine::MenuItemImage* made : {back, code, setting}) {
        // Missing items are skipped before the comparisons below, which tell the three apart by
        // pointer.
        if (!made) continue;
        const engine::Size s = made->getContentSize();
        if (made == back) made->setPosition(s.width, H - s.height);
        if (made == code) made->setPosition(W - 0.5f * s.width, headY - 0.3f * headH);
        if (made == setting) made->setPosition(W - 1.5f * s.width, H - 1.5f * s.height);
        menu->addItem(made);
    }
    menu->setPosition(0, 0);
    addChild(menu, 0, kMenuTag);
}

// The centre is 0.7 of the frame's height below the top of the screen: a frame 200 high has its
// centre 140 down and its upper edge 40 down.
void ExchangeHome::createUserHeadImage() {
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    const float H = engine::Director::getInstance()->getVisibleSize().height;
    const engine::Size hb = popup::imageSize(kHeadMask);
    WalletAccount::placeHead(this, kHeadMask, kDefaultHead, W / 2, H - kHeadY * hb.height, kHeadFrameTag,
                             kHeadImageTag);
}

engine::Node* ExchangeHome::addLoginButton(int tag, const char* normal, const char* pressed,
                                           void (ExchangeHome::*action)()) {
    // A button that already exists is returned as it is, so repeated refreshes do not stack
    // copies. The pictures and the action count only on the first call for a tag.
    if (engine::Node* made = getChildByTag(tag)) return made;
    auto* button = WalletUi::touchDownButton(normal, pressed, [this, action] { (this->*action)(); });
    if (!button) return nullptr;
    engine::Node* name = getChildByTag(kNameTag);
    const float nameY = name ? name->getPositionY() : visibleSize.height / 2;
    // Login and logout use the same formula below the name, and only one of them is visible at a
    // time.
    button->setPosition(visibleSize.width / 2, nameY - kLoginGap * button->getContentSize().height);
    addChild(button, 0, tag);
    return button;
}

// Builds the name and login button on the first call and refreshes them on later ones. It sets
// visibleSize itself, since addLoginButton relies on it.
void ExchangeHome::createUserInfo() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const std::string text = WalletAccount::nameText();
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kNameTag))) {
        // Only the text changes; the label is centred on the screen, so a longer or shorter name
        // needs no new position.
        name->setString(text);
    } else if (auto* made = WalletUi::label(text, WalletUi::TextStyle{kNameSize, WalletUi::kBrown, true})) {
        engine::Node* head = getChildByTag(kHeadFrameTag);
        const float headY = head ? head->getPositionY() : visibleSize.height;
        const float headH = head ? head->getContentSize().height : 0;
        made->setPosition(visibleSize.width / 2,
                          headY - 0.5f * headH - kNameGap * made->getContentSize().height);
        addChild(made, 0, kNameTag);
    }
    const bool bound = WalletAccount::isBound();
    // Hides the button of the opposite state: a bound account hides login and shows logout. On the
    // first build there is nothing to hide yet.
    if (engine::Node* hidden = getChildByTag(bound ? kLoginTag : kLogoutTag)) hidden->setVisible(false);
    engine::Node* shown = bound ? addLoginButton(kLogoutTag, "cash_home_loginout_btn.png",
                                                 "cash_home_loginout_on_btn.png", &ExchangeHome::toLoginOut)
                                : addLoginButton(kLoginTag, "cash_home_login_btn.png",
                                                 "cash_home_login_on_btn.png", &ExchangeHome::toLogin);
    // Needed because a button found again may have been hidden by an earlier change of state.
    if (shown) shown->setVisible(true);
}

void ExchangeHome::updateValue() {
    WalletAccount::updateBalance(this, kCoinCountTag, kMoneyTag);
}

// Also runs when the screen is first shown, straight after the build, so the refreshers must cope
// with parts that already exist.
void ExchangeHome::onEnter() {
    engine::LayerColor::onEnter();
    createUserHeadImage();
    createUserInfo();
    updateValue();
}

void ExchangeHome::onExit() {
    engine::LayerColor::onExit();
    // Only while the login still reports here: a screen pushed over the hub may have started its own.
    login.release();
}

// Only a successful login changes the name and the button; after a failure the login button stays
// for another try.
void ExchangeHome::weiXinLoginFinished(bool ok) {
    if (ok) createUserInfo();
}

void ExchangeHome::weiXinUserHeadImageFinished() {
    createUserHeadImage();
}

void ExchangeHome::toLogin() {
    AppSoundUtil::playSound(kClickSound);
    // Claimed first, so that the result of this login is reported here and not to an earlier
    // listener.
    login.claim();
    PubWXLoginAdapter::getInstance()->weiXinlogin();
}

void ExchangeHome::toLoginOut() {
    AppSoundUtil::playSound(kClickSound);
    // Cleared before the redraws, so that they work from the logged-out state. Nothing else in the
    // store is touched here.
    PubUserDefaultUtil::setUserWxLogin(false);
    createUserHeadImage();
    createUserInfo();
}

void ExchangeHome::toCopy() {
    AppSoundUtil::playSound(kClickSound);
    // The bare code is copied, without the caption that stands before it on the screen.
    AppCommentUtil::copyToClipboard(PubUserDefaultUtil::getUserInvitationCode());
    PubToastUtil::showToast(kCopied);
}

void ExchangeHome::toCash() {
    AppSoundUtil::playSound(kClickSound);
    engine::Director::getInstance()->pushScene(Exchange::createScene());
}

void ExchangeHome::toMyWallet() {
    AppSoundUtil::playSound(kClickSound);
    engine::Director::getInstance()->pushScene(MyWallet::createScene());
}

void ExchangeHome::toShare() {
    AppSoundUtil::playSound(kClickSound);
    // The income screen opens only while the configuration has cash open; otherwise the same door
    // brings up sharing on top of the hub.
    if (AppConfigParamUtil::getInstance()->isOpenCash()) {
        engine::Director::getInstance()->pushScene(IncomeHome::createScene());
        return;
    }
    if (auto* share = WxShareLayer::create()) {
        share->captureToShare("");
        // Added at order 3, above the hub's own parts, which are all at 0. The capture has been
        // asked for before the layer joins the screen.
        addChild(share, 3);
    }
}

void ExchangeHome::toSetting() {
    engine::Director::getInstance()->pushScene(AppSetting::createScene());
}

void ExchangeHome::toGetCoin() {
    // The invitation screen is for bound accounts only; others get a message and stay on the hub.
    if (WalletAccount::isBound()) {
        engine::Director::getInstance()->pushScene(InputInvitation::createScene());
        return;
    }
    PubMessageBoxUtil::getInstance()->createMessageBox(this, "", kNotBound);
}

void ExchangeHome::toBack() {
    engine::Director::getInstance()->popScene();
}
