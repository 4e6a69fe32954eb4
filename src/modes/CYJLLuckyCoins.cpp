/*
 * Plays the effects for a solved idiom: a burst of stars and, if asked, a row of coins flying to a
 * target. All the nodes are added to the caller's board and remove themselves when done, so
 * nothing is kept between calls.
 */
#include "modes/CYJLLuckyCoins.h"

#include <cmath>
#include <vector>

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/ParticleExplosion.h"
#include "engine/ui/Sprite.h"

namespace {

void stars(engine::Node* board, const engine::Vec2& p) {
    auto* burst = engine::ParticleExplosion::createWithTotalParticles(20);
    auto* image = engine::Sprite::create("public_stars.png");
    if (!burst || !image) return;
    const float size = image->getContentSize().width;
    burst->setTexture(image->getTexture());
    // Equal start and end sizes with no variance keep the stars at the image's own width for their
    // whole life.
    burst->setStartSize(size);
    burst->setStartSizeVar(0);
    burst->setEndSize(size);
    burst->setEndSizeVar(0);
    burst->setLife(1.0f);
    burst->setLifeVar(0.2f);
    burst->setBlendAdditive(true);
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(p);
    board->addChild(burst, 3);
}

}  // namespace

void CYJLLuckyCoins::burst(engine::Node* board, const engine::Vec2& p, engine::Node* bag, bool withCoins) {
    stars(board, p);
    if (!withCoins) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 t =
        bag ? bag->getPosition() : engine::Vec2(0.95f * visible.width, 0.95f * visible.height);
    const float d = p.distance(t);
    // The angle depends on the sideways distance to the bag: with a bag 80 wide, a start 10 away
    // gives 90 and one 200 away gives 120. Without a bag it is 120.
    const float angle = bag && std::fabs(p.x - t.x) < bag->getContentSize().width ? 90.0f : 120.0f;
    for (int k = 0; k < kCoins; ++k) {
        auto* coin = engine::Sprite::create("jlplay_lucky_coin.png");
        if (!coin) return;
        coin->setPosition(p);
        // The coins are all created at once on the same spot, so each stays hidden until its own
        // delay has passed.
        coin->setVisible(false);
        board->addChild(coin, 3);
        std::vector<engine::FiniteTimeAction*> steps;
        // Coin k waits 0.2 * k seconds and then flies for 0.5, so the last one, k = 4, sets off at
        // 0.8 and lands at 1.3.
        steps.push_back(engine::DelayTime::create(0.2f * static_cast<float>(k)));
        steps.push_back(engine::Show::create());
        steps.push_back(engine::CallFunc::create([]() { AppSoundUtil::playSound(3); }));
        steps.push_back(AppCommentUtil::createParabola(0.5f, p, t, 0.3f * d, angle));
        steps.push_back(engine::Hide::create());
        if (bag) {
            // The bag is the board's own menu item; it lives as long as the coins do.
            steps.push_back(engine::CallFunc::create([bag]() {
                bag->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f),
                                                        engine::ScaleTo::create(0.1f, 1.0f), nullptr));
            }));
        }
        // Last in the sequence, because the coin's remaining steps would be lost if it left the
        // board earlier.
        steps.push_back(engine::RemoveSelf::create());
        coin->runAction(engine::Sequence::create(steps));
    }
}
