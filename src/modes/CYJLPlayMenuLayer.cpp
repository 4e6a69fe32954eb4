/*
 * Builds a layer holding one centred background picture, scaled to the visible height.
 */
#include "modes/CYJLPlayMenuLayer.h"

#include "engine/base/Director.h"
#include "engine/ui/Sprite.h"

bool CYJLPlayMenuLayer::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    if (auto* bg = engine::Sprite::create("jlplay_bg.png")) {
        bg->setPosition(size.width / 2, size.height / 2);
        // Width is not considered: a picture 1000 high on a 1500 high screen grows 1.5 times both
        // ways.
        bg->setScale(size.height / bg->getContentSize().height);
        addChild(bg, 0, kBackgroundTag);
    }
    return true;
}
