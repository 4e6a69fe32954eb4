#include "modes/CYCaiSuccessLayer.h"

#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "modes/common/IdiomCard.h"
#include "net/PubHttpRequestUtil.h"

namespace {

ChengyuCaiPlayManager* model() {
    return ChengyuCaiPlayManager::getInstance();
}

}  // namespace

CYCaiSuccessLayer::CYCaiSuccessLayer()
    : CaiPassScreen({"caisuccess_bg.png", "caisuccess_next_btn.png", "caisuccess_next_on_btn.png"}) {}

bool CYCaiSuccessLayer::init() {
    return initScreen();
}

int CYCaiSuccessLayer::currentLevel() const {
    return model()->getCurrLevelNum();
}

bool CYCaiSuccessLayer::ruleSelects(const std::string& rule, int level) const {
    return model()->isShowWithConfig(rule, level);
}

// An empty resulttext skips the lookup; that case and an idiom without dictionary text both fall
// back to the level's own fields.
std::string CYCaiSuccessLayer::idiomText(const ChengyucaiLevelInfo& level) {
    std::string text;
    if (!level.resulttext.empty())
        text =
            IdiomCard::dictionaryText(PubDBDataAccess::getInstance()->getChengyuBaseInfo(level.resulttext));
    if (text.empty()) text = "【拼音】：" + level.chenyu_pinyin + "\n\n【解释】：" + level.chenyu_descr;
    return text;
}

void CYCaiSuccessLayer::createAnswerUI() {
    const ChengyucaiLevelInfo level = model()->getCurrLevelInfo();
    const float W = visibleSize.width;
    IdiomCard::addTiles(this, ChengyuCaiPlayManager::answerCharacters(level), W / 2, bgY + 0.095f * bgHeight,
                        1);
    const engine::Size view(0.76f * bgWidth, 0.45f * bgHeight);
    scrollView =
        IdiomCard::addTextView(this, view, engine::Vec2((W - 0.98f * view.width) / 2, bgY - 0.4f * bgHeight),
                               idiomText(level), this, 1);
    // The label sits inside the scroll view's container and is found there by tag. Both pointers
    // stay null when no text view was made.
    if (scrollView)
        infoLabel =
            dynamic_cast<engine::Label*>(scrollView->getContainer()->getChildByTag(IdiomCard::kTextTag));
}

engine::Node* CYCaiSuccessLayer::createCoinPopup(const engine::Vec2& balance) {
    CYCaiSuccessCoinLayer* popup = CYCaiSuccessCoinLayer::create();
    if (!popup) return nullptr;
    popup->setDelegate(this);
    popup->setToPos(balance);
    return popup;
}

void CYCaiSuccessLayer::storePassedLevel() {
    if (model()->storePassedLevel()) model()->sendStoredLevel();
}

std::function<void()> CYCaiSuccessLayer::takeNextStep() {
    // The returned function runs after the screen has removed itself, so it holds a copy of the
    // pointer, not this layer.
    CYCaiSuccessLayerDelegate* listener = delegate;
    return [listener]() {
        if (listener) listener->cycaiSuccessLayerNextLevel();
    };
}
