/*
 * Builds small pieces shared by several boards: an animated cursor, the flight of a refill and the
 * grade popup. The functions keep no state; what they create is returned or attached to the node
 * passed in.
 */
#include "modes/common/BoardParts.h"

#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/Sprite.h"
#include "modes/common/CYJLGradeLayer.h"

namespace BoardParts {

engine::Sprite* createCursor(const std::string& framePrefix) {
    std::vector<std::string> frames;
    for (int k = 1; k <= 4; ++k) frames.push_back(framePrefix + std::to_string(k) + ".png");
    auto* cursor = engine::Sprite::create(frames.front());
    if (!cursor) return nullptr;
    cursor->setScale(0.95f);
    cursor->runAction(
        engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(frames, 0.5f))));
    return cursor;
}

void flyRefill(engine::Node* screen, const std::string& image, engine::Node* badge, int tag,
               std::function<void()> landed) {
    // Without a badge there is no target, so the image is not even loaded and landed runs at once.
    auto* flying = badge ? engine::Sprite::create(image) : nullptr;
    if (!flying) {
        if (landed) landed();
        return;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    flying->setPosition(0.5f * visible.width, 0.7f * visible.height);
    flying->setScale(2.0f);
    screen->addChild(flying, 3, tag);
    // The badge's position is read once, so a badge that moves later is not followed. It is used
    // as a position inside screen, so both must share one coordinate space.
    flying->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, badge->getPosition()), engine::DelayTime::create(0.3f),
        engine::CallFunc::create([landed]() {
            if (landed) landed();
        }),
        engine::RemoveSelf::create(), nullptr));
}

void openGradeLayer(engine::Node* parent, CYJLGradeLayerDelegate* listener, bool allPass,
                    const GradeInfo& grade) {
    auto* popup = new (std::nothrow) CYJLGradeLayer();
    if (!popup || !popup->init()) {
        // The popup is not yet in the autorelease pool here, so it has to be deleted by hand.
        delete popup;
        return;
    }
    popup->autorelease();
    popup->setDelegate(listener);
    popup->setIsAllPass(allPass);
    if (!allPass) popup->setGadeInfo(grade);
    // The texts depend on the form and the grade, so this must follow the setters.
    popup->createInfoUI();
    parent->addChild(popup, 3);
}

}  // namespace BoardParts
