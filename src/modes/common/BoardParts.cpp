#include "modes/common/BoardParts.h"

#include <map>
#include <new>
#include <vector>

#include "core/AppSoundUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Sprite.h"
#include "modes/common/CYJLGradeLayer.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/UseUpTipLayer.h"
#include "ui/common/PubGuideLayer.h"

namespace BoardParts {

namespace {
constexpr int kClick = 5;
}  // namespace

engine::Size boxSize(const std::string& image) {
    // Kept once read; a missing image is asked again next time.
    static std::map<std::string, engine::Size> sizes;
    engine::Size& size = sizes[image];
    if (size.width == 0)
        if (auto* probe = engine::Sprite::create(image)) size = probe->getContentSize();
    return size;
}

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

void useOrOfferRefill(engine::Node* board, UseUpTipLayerDelegate* listener, const char* event, int left,
                      int kind, const std::function<void()>& use) {
    AppSoundUtil::playSound(kClick);
    engine::Analytics::event(event);
    if (left > 0) {
        use();
        return;
    }
    if (auto* popup = UseUpTipLayer::create()) {
        popup->setDelegate(listener);
        popup->createTipUI(kind);
        board->addChild(popup, 3);
    }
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

void showCount(engine::Node* badge, const std::string& prefix, int count) {
    auto* sprite = dynamic_cast<engine::Sprite*>(badge);
    if (!sprite) return;
    const bool shown = count >= 1 && count <= 3;
    if (shown) sprite->setTexture(prefix + std::to_string(count) + ".png");
    sprite->setVisible(shown);
}

void addGuide(engine::Node* board, const engine::Rect& hole, int tag) {
    auto* guide = PubGuideLayer::create();
    if (!guide) return;
    guide->drawRect(hole);
    board->addChild(guide, 3, tag);
}

void goOn(ListenerSlot<InterstitialUtilDelegate>& interstitial, bool showInterstitial, bool wasLast,
          const std::function<void()>& allPassed, const std::function<void()>& next) {
    if (showInterstitial) {
        interstitial.claim();
        InterstitialUtil::getInstance()->showInterstitial();
    }
    if (wasLast)
        allPassed();
    else
        next();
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
