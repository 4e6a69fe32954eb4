#include "modes/common/CoinShower.h"

#include <string>

#include "core/AppCommentUtil.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Sprite.h"

namespace {

struct Group {
    float dx, dy, arc;
};
// Start points as parts of the source's size, and the arc of each group.
constexpr Group kGroupTable[CoinShower::kGroups] = {
    {-1.2f, 0.4f, 120}, {-0.6f, 0.2f, 120}, {0.6f, 0.2f, -80}, {1.2f, 0.4f, -80}};

}  // namespace

void CoinShower::finishLater(engine::Node* popup, std::function<void()> lastCoinGone) {
    if (!lastCoinGone) return;
    popup->scheduleOnce([done = std::move(lastCoinGone)](float) { done(); }, kDuration, "coinShowerDone");
}

void CoinShower::run(engine::Node* popup, engine::Node* source, const engine::Vec2& target,
                     engine::Node* pulse, std::function<void()> lastCoinGone) {
    if (!popup) return;
    if (!source) {
        finishLater(popup, std::move(lastCoinGone));
        return;
    }
    const engine::Vec2 s = source->getPosition();
    const engine::Size size = source->getContentSize();
    for (int g = 0; g < kGroups; ++g) {
        const engine::Vec2 start(s.x + kGroupTable[g].dx * size.width, s.y + kGroupTable[g].dy * size.height);
        const float height = 0.3f * start.distance(target);
        for (int j = 0; j < kWaves; ++j) {
            auto* coin = engine::Sprite::create("public_coin_side_" + std::to_string(g) + ".png");
            if (!coin) {
                // The popup waits for the last coin to close: without its
                // picture it must still hear the shower end.
                if (g == kGroups - 1 && j == kWaves - 1) finishLater(popup, std::move(lastCoinGone));
                continue;
            }
            coin->setPosition(s);
            coin->setVisible(false);
            popup->addChild(coin, 3, kCoinTagBase + g * kWaves + j);
            const bool last = g == kGroups - 1 && j == kWaves - 1;
            std::vector<engine::FiniteTimeAction*> steps;
            steps.push_back(engine::DelayTime::create(0.2f * static_cast<float>(j)));
            steps.push_back(engine::Show::create());
            if (pulse) {
                engine::Node* bag = pulse;
                steps.push_back(engine::CallFunc::create([bag]() {
                    bag->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f),
                                                            engine::ScaleTo::create(0.1f, 1.0f), nullptr));
                }));
            }
            steps.push_back(engine::MoveTo::create(0.1f, start));
            steps.push_back(AppCommentUtil::createParabola(0.6f, start, target, height, kGroupTable[g].arc));
            steps.push_back(engine::Hide::create());
            if (last && lastCoinGone) steps.push_back(engine::CallFunc::create(lastCoinGone));
            steps.push_back(engine::RemoveSelf::create());
            coin->runAction(engine::Sequence::create(steps));
        }
    }
}
