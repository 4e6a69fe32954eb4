/*
 * Shows one idiom with its explanation in a popup that closes through a single button. init draws
 * the background and keeps its size and height in bgW, bgH and bgY, and contentCreate places the
 * tiles and the text by those numbers, so it has to run after init.
 */
#include "modes/CYJLExplainLayer.h"

#include "core/AppSoundUtil.h"
#include "core/PubCustomStringUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "modes/common/IdiomCard.h"
#include "ui/common/PopupParts.h"

bool CYJLExplainLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    popup::swallowTouches(this);

    if (auto* bg = engine::Sprite::create("explain_bg.png")) {
        bg->setPosition(0.5f * W, 0.7f * H);
        addChild(bg, 0, kBackgroundTag);
        bgW = bg->getContentSize().width;
        bgH = bg->getContentSize().height;
        bgY = bg->getPositionY();
    }
    auto* learned = engine::MenuItemImage::create("public_learned_btn.png", "public_learned_on_btn.png",
                                                  [this](engine::Ref*) { toLearned(); });
    if (learned) {
        // Measured up from the background's lower edge: with bgY 700, bgH 600 and a button 100
        // high, the centre is at 700 - 300 + 70 = 470.
        learned->setPosition(0.5f * W, bgY - 0.5f * bgH + 0.7f * learned->getContentSize().height);
        learned->setTag(kLearnedTag);
        auto* menu = engine::Menu::create(learned);
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
    return true;
}

void CYJLExplainLayer::contentCreate(ChengyuLevelItemInfo item) {
    const float W = visibleSize.width;
    std::vector<std::string> characters;
    // An empty name_split skips the split, and addTiles then gets an empty list.
    if (!item.name_split.empty()) characters = PubCustomStringUtil::splitStr(item.name_split, "|");
    IdiomCard::addTiles(this, characters, 0.5f * W, bgY + 0.43f * bgH, 1);
    const engine::Size view(0.9f * bgW, 0.7f * bgH);
    // The x value centres the view: with W 750 and bgW 600 it is 540 wide and starts at 105.
    scrollView = IdiomCard::addTextView(this, view, engine::Vec2((W - view.width) / 2, bgY - 0.32f * bgH),
                                        IdiomCard::explanationFor(item.name, item.chenyu_descr), this, 1);
}

void CYJLExplainLayer::toLearned() {
    AppSoundUtil::playSound(5);
    // A repeated tap still clicks, but the flag lets just the first one schedule the removal.
    if (closing) return;
    closing = true;
    scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.2f, "close");
}
