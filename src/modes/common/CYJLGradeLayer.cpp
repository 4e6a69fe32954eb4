/*
 * Shows a grade popup in one of two forms, promotion or all levels passed. init only prepares the
 * dimmed layer; the owner then sets the form, the grade and the delegate, and calls createInfoUI
 * to build the contents. Sharing leaves the popup open, while continuing or replaying removes it
 * and then informs the delegate. The leaving flag makes that exit happen once.
 */
#include "modes/common/CYJLGradeLayer.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"
#include "wallet/WxShareLayer.h"

bool CYJLGradeLayer::init() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 128))) return false;
    popup::swallowTouches(this);
    return true;
}

void CYJLGradeLayer::createInfoUI() {
    std::string first, second, share;
    if (getIsAllPass()) {
        first = "您过关斩将\n\n击败了全国99.99%玩家";
        second = "完美通关！";
        share = "我已经通关了\n跟我一起玩智趣方舟吧";
    } else {
        first = "您已经普级到";
        // Grade 3 with the name "秀才" reads "级别3 秀才".
        second = "级别" + std::to_string(gradeInfo.grade) + " " + gradeInfo.grade_name;
        share = "我晋级为【" + gradeInfo.grade_name + "】\n跟我一起玩智趣方舟吧";
    }
    setShareText(share);
    // This sets bgY and bgH, from which the two lines below take their heights, so it must run
    // first. With bgY = 870 and bgH = 600 the lines land at 930 and 816.
    menuCreate();
    addLine(first, 36, bgY + 0.1f * bgH, kFirstLineTag);
    addLine(second, 44, bgY - 0.09f * bgH, kSecondLineTag);
}

void CYJLGradeLayer::addLine(const std::string& text, float size, float y, int tag) {
    if (text.empty()) return;
    auto* label =
        engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (!label) return;
    label->setBold(true);
    label->setTextColor(engine::Color4B(154, 95, 0, 255));
    label->setPosition(0.5f * visibleSize.width, y);
    addChild(label, 1, tag);
}

void CYJLGradeLayer::menuCreate() {
    AppSoundUtil::playSound(1);
    const float W = visibleSize.width, H = visibleSize.height;
    if (auto* bg = engine::Sprite::create("jlgrade_bg.png")) {
        bg->setPosition(0.5f * W, 0.68f * H);
        addChild(bg, 0, kBackgroundTag);
        bgH = bg->getContentSize().height;
        bgY = bg->getPositionY();
        if (auto* title =
                engine::Sprite::create(isAllPass ? "jlgrade_allpass.png" : "jlgrade_promotion.png")) {
            // The title is a child of the background, so it is placed in the background's own
            // coordinates. A title 50 high on a background 600 high is centred at 470.
            title->setPosition(0.5f * bg->getContentSize().width,
                               bgH - 2.6f * title->getContentSize().height);
            bg->addChild(title, 0, kTitleTag);
        }
    }
    // A background 600 high centred at 870 puts the buttons at 666.
    const float y = bgY - 0.34f * bgH;
    auto* share = engine::MenuItemImage::create("public_share_btn.png", "public_share_on_btn.png",
                                                [this](engine::Ref*) { toShare(); });
    auto* next = engine::MenuItemImage::create("public_continue_btn.png", "public_continue_on_btn.png",
                                               [this](engine::Ref*) { toContinue(); });
    auto* replay = engine::MenuItemImage::create("public_replay_btn.png", "public_replay_on_btn.png",
                                                 [this](engine::Ref*) { toPlayAgain(); });
    if (share) {
        // Share moves left and the other button right by 0.6 of their own widths. Two buttons 200
        // wide end up with centres 240 apart and a gap of 40.
        share->setPosition(0.5f * W - 0.6f * share->getContentSize().width, y);
        share->setTag(kShareTag);
    }
    if (next) {
        next->setPosition(0.5f * W + 0.6f * next->getContentSize().width, y);
        // Continue and replay take the same side of the row, and isAllPass shows just one of them.
        next->setVisible(!isAllPass);
        next->setTag(kContinueTag);
    }
    if (replay) {
        replay->setPosition(0.5f * W + 0.6f * replay->getContentSize().width, y);
        replay->setVisible(isAllPass);
        replay->setTag(kReplayTag);
    }
    if (auto* menu = engine::Menu::create(share, next, replay)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
}

void CYJLGradeLayer::toShare() {
    AppSoundUtil::playSound(5);
    // leaving is tested but not set here, so the player can still continue or replay after
    // sharing.
    if (leaving) return;
    if (auto* layer = WxShareLayer::create()) {
        layer->captureToShare(getShareText());
        addChild(layer, 3, kShareLayerTag);
    }
}

void CYJLGradeLayer::toContinue() {
    AppSoundUtil::playSound(5);
    if (leaving) return;
    leaving = true;
    // Removal can destroy this popup, so the delegate is copied to a local first. No member may be
    // touched after the removal.
    CYJLGradeLayerDelegate* listener = delegate;
    removeFromParentAndCleanup(true);
    if (listener) listener->cyjlgradeLayerContine();
}

void CYJLGradeLayer::toPlayAgain() {
    AppSoundUtil::playSound(5);
    // A second tap still plays the sound but stops here, so the delegate hears of one choice at
    // most.
    if (leaving) return;
    leaving = true;
    // Copied for the same reason as in toContinue: the call below must not read from a popup that
    // may be gone.
    CYJLGradeLayerDelegate* listener = delegate;
    removeFromParentAndCleanup(true);
    if (listener) listener->cyjlgradeLayerPlayagain();
}
