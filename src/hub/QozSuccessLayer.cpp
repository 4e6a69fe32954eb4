#include "hub/QozSuccessLayer.h"

#include "core/PubUserDefaultUtil.h"
#include "engine/ui/Sprite.h"
#include "hub/QozCaiPlayManager.h"
#include "modes/common/IdiomCard.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PopupParts.h"

namespace {

constexpr float kTilePitch = 1.2f;   // tile widths from one tile's centre to the next
constexpr float kTilesBelow = 0.1f;  // the row's centre under the card's centre, as a part of the card

QozCaiPlayManager* model() {
    return QozCaiPlayManager::getInstance();
}

}  // namespace

QozSuccessLayer::QozSuccessLayer()
    : CaiPassScreen({"qoz_success_bg.png", "caisuccess_next_btn.png", "caisuccess_next_on_btn.png"}) {}

bool QozSuccessLayer::init() {
    return initScreen();
}

int QozSuccessLayer::currentLevel() const {
    return model()->getCurrLevelNum();
}

bool QozSuccessLayer::ruleSelects(const std::string& rule, int level) const {
    return model()->isShowWithConfig(rule, level);
}

void QozSuccessLayer::createAnswerUI() {
    const std::vector<std::string> pieces = QozCaiPlayManager::answerPieces(model()->getCurrLevelInfo());
    const float tw = popup::imageSize("public_word_bg.png").width;
    const float n = static_cast<float>(pieces.size());
    // The row is centred for any count; the tiles start 1.7 tile widths left of the centre handed over.
    const float firstX = 0.6f * tw + (visibleSize.width - kTilePitch * tw * n) / 2;
    IdiomCard::addTiles(this, pieces, firstX + 1.7f * tw, bgY - kTilesBelow * bgHeight, 1);
}

engine::Node* QozSuccessLayer::createCoinPopup(const engine::Vec2& balance) {
    QozSuccessCoinLayer* popup = QozSuccessCoinLayer::create();
    if (!popup) return nullptr;
    popup->setDelegate(this);
    popup->setToPos(balance);
    return popup;
}

void QozSuccessLayer::storePassedLevel() {
    if (model()->storePassedLevel()) model()->sendStoredLevel();
}

std::function<void()> QozSuccessLayer::takeNextStep() {
    QozSuccessLayerDelegate* listener = delegate;
    return [listener]() {
        if (listener) listener->qozSuccessLayerNextLevel();
    };
}
