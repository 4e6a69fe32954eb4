/*
 * Both helpers load a sprite, place it by the visible size and add it to the parent at z-order 0
 * under the caller's tag.
 */
#include "hub/WelcomePicture.h"

#include "engine/ui/Sprite.h"

engine::Sprite* addWelcomeBackground(engine::Node* parent, const engine::Size& visible, int tag) {
    auto* background = engine::Sprite::create("qoz_welcome_bg.png");
    if (!background) return nullptr;
    background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Only the height is fitted: a 1000 high image in a 2000 high view doubles, whatever width
    // results.
    background->setScale(visible.height / background->getContentSize().height);
    parent->addChild(background, 0, tag);
    return background;
}

engine::Sprite* addWelcomeLogo(engine::Node* parent, const engine::Size& visible, float drop, int tag) {
    auto* logo = engine::Sprite::create("qoz_welcome_logo.png");
    if (!logo) return nullptr;
    logo->setPosition(visible.width * 0.5f, visible.height - drop * logo->getContentSize().height);
    parent->addChild(logo, 0, tag);
    return logo;
}
