/*
 * Shows a share popup over a dimmed screen and composes the poster it shares. init builds the
 * panel and the buttons; captureToShare then adds the poster to the layer, saves it as a JPEG and
 * keeps the path in imagePath only when saving worked. Both share buttons end in share, which
 * hands that path to the host activity. Until captureToShare has succeeded, the path is empty and
 * a tap on them shares nothing.
 */
#include "wallet/WxShareLayer.h"

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Capture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"

namespace {

constexpr const char* kLogo = "share_app_logo.png";

// The login flag alone is not enough: with an empty nickname the greeting would break off after
// "我是".
bool hasNickname() {
    return PubUserDefaultUtil::getUserWxIsLogin() && !PubUserDefaultUtil::getUserWxNickName().empty();
}

}  // namespace

bool WxShareLayer::init() {
    // Alpha 128 of 255 darkens the screen beneath by about half.
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 128))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width;

    engine::Vec2 p;
    engine::Size ps;
    if (auto* panel = engine::Sprite::create("share_bg.png")) {
        ps = panel->getContentSize();
        panel->setPosition(W / 2, ps.height / 2);
        addChild(panel, 0, kPanelTag);
        p = panel->getPosition();
    }
    auto* chat = engine::MenuItemImage::create("share_wx_session.png", "share_wx_session_on.png",
                                               [this](engine::Ref*) { toShareFriend(); });
    auto* timeline = engine::MenuItemImage::create("share_wx_timeline.png", "share_wx_timeline_on.png",
                                                   [this](engine::Ref*) { toShareTimeLine(); });
    auto* close = engine::MenuItemImage::create("public_close_btn.png", "public_close_btn.png",
                                                [this](engine::Ref*) { toGoBack(); });
    if (chat) {
        // The panel stands on the bottom edge, so a fraction of its height is already a height on
        // the layer. For a 600 by 400 panel centred at x = 360, chat is at (240, 172) and timeline
        // at (480, 176).
        chat->setPosition(p.x - 0.2f * ps.width, 0.43f * ps.height);
        chat->setTag(kChatTag);
    }
    if (timeline) {
        timeline->setPosition(p.x + 0.2f * ps.width, 0.44f * ps.height);
        timeline->setTag(kTimelineTag);
    }
    if (close) {
        // The centre lies on the panel's right edge, one button height below its top: with p.y =
        // 200, a panel 400 high and a button 50 high, y = 200 + 200 - 50 = 350.
        close->setPosition(p.x + ps.width / 2, p.y + ps.height / 2 - close->getContentSize().height);
        close->setTag(kCloseTag);
    }
    if (auto* menu = engine::Menu::create(chat, timeline, close)) {
        // With the menu at the origin, the item positions set above count as layer coordinates.
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
    popup::swallowTouches(this);
    return true;
}

// The code is shown only when cash is open and a code is stored; either one missing gives the
// game's name in title brackets.
std::string WxShareLayer::titleText() {
    const std::string code = PubUserDefaultUtil::getUserInvitationCode();
    if (AppConfigParamUtil::getInstance()->isOpenCash() && !code.empty()) return "我的邀请码：" + code;
    return "《" + APP_CNAME + "》";
}

// An empty text is replaced by one of two defaults, chosen by the share-coin switch. The greeting
// goes on a line of its own before either: nickname "abc" and text "xyz" give "Hi,我是abc", a line
// break, then "xyz".
std::string WxShareLayer::bodyText(const std::string& text) {
    const std::string fallback = AppConfigParamUtil::getInstance()->isOpenShareCoin()
                                     ? "一起玩智趣方舟吧\n还有很多金币送给你哦"
                                     : "一起玩智趣方舟吧\n老少皆宜的益智应用";
    const std::string body = text.empty() ? fallback : text;
    if (hasNickname()) return "Hi,我是" + PubUserDefaultUtil::getUserWxNickName() + "\n" + body;
    return body;
}

void WxShareLayer::captureToShare(std::string text) {
    const float W = visibleSize.width, H = visibleSize.height;
    auto* picture = engine::Sprite::create(
        AppConfigParamUtil::getInstance()->isOpenShareCoin() ? "share_pic_coin.png" : "share_pic.png");
    // Leaving here keeps imagePath unset, so the share buttons will only log.
    if (!picture) {
        engine::log("share picture: no poster image");
        return;
    }
    const engine::Size pic = picture->getContentSize();
    // The poster's top edge is at 98% of the screen's height: H = 1000 and a poster 600 high give
    // a centre of 980 - 300 = 680.
    picture->setPosition(W / 2, 0.98f * H - pic.height / 2);
    addChild(picture, 0, kPictureTag);

    auto* card = engine::Sprite::create("share_bottom_bg.png");
    engine::Size cs;
    if (card) {
        cs = card->getContentSize();
        // Measured from the poster's lower-left corner. A card 200 high is centred at 110 and so
        // starts 10 above the poster's bottom edge.
        card->setPosition(pic.width / 2, 0.55f * cs.height);
        picture->addChild(card, 0, kCardTag);

        if (auto* title = engine::Label::createWithTTF(titleText(), GAME_FONT_FILE, 26, engine::Size::ZERO,
                                                       engine::TextHAlignment::CENTER,
                                                       engine::TextVAlignment::CENTER)) {
            title->setBold(true);
            title->setTextColor(engine::Color4B(228, 38, 0, 255));
            // Placing the centre at 0.55 of the title's own width keeps it near the left edge
            // whatever its length: 300 wide, it is centred at 165 and starts at 15.
            title->setPosition(0.55f * title->getContentSize().width, 0.8f * cs.height);
            card->addChild(title, 0, kTitleTag);
        }

        engine::Sprite* head = nullptr;
        const std::string headPath =
            engine::FileUtils::getInstance()->getWritablePath() + USER_HEAD_IMAGE_FILE;
        // The logo stands in for the head in three cases: no nickname, no head file, or a head
        // that could not be made from the file.
        if (hasNickname() && engine::FileUtils::getInstance()->isFileExist(headPath))
            head = AppCommentUtil::setCircleImg(headPath.c_str(), kLogo);
        if (!head) head = engine::Sprite::create(kLogo);
        if (head) {
            head->setPosition(0.65f * head->getContentSize().width, 0.4f * cs.height);
            card->addChild(head, 0, kHeadTag);
        }

        // The text wraps at 42% of the card's width and is centred at the same 42%: on a card 600
        // wide it spans 126 to 378, leaving room for the head on its left.
        if (auto* body = engine::Label::createWithTTF(
                bodyText(text), GAME_FONT_FILE, 22, engine::Size(0.42f * cs.width, 0),
                engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER)) {
            body->setTextColor(engine::Color4B(154, 84, 0, 255));
            body->setLineSpacing(10);
            body->setPosition(0.42f * cs.width, 0.4f * cs.height);
            card->addChild(body, 0, kBodyTag);
        }
    }

    // Only a picture that was really written may be shared: after a failed
    // capture the file would be missing or an earlier poster.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + SHARE_IMAGE_FILE;
    // The node passed is the poster itself, so the panel and buttons stay out of the file, and the
    // card must be complete by now.
    if (engine::captureNodeToJPEG(picture, path, 90, 1.0f))
        setimagePath(path);
    else
        engine::log("share picture: could not save %s", path.c_str());
}

// The flag is passed on to the host: true for the timeline, false for a chat. The click sounds
// even when there is nothing to share, but the analytics event is counted only once a path exists.
void WxShareLayer::share(bool timeline) {
    AppSoundUtil::playSound(5);
    const std::string path = getimagePath();
    if (path.empty()) {
        engine::log("share picture: nothing to share");
        return;
    }
    engine::Analytics::event("share_friends");
    HostActivityBridge::callVoidWithStringBool("shareTo", path, timeline);
}

void WxShareLayer::toShareFriend() {
    share(false);
}

void WxShareLayer::toShareTimeLine() {
    share(true);
}

void WxShareLayer::toGoBack() {
    AppSoundUtil::playSound(5);
    // Kept last, because leaving the parent can destroy this layer; no member may be used after
    // it.
    removeFromParentAndCleanup(true);
}
