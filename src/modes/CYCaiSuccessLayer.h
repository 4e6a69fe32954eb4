#pragma once

#include "data/ContentRecords.h"
#include "modes/CYCaiSuccessCoinLayer.h"
#include "modes/common/CaiPassScreen.h"

namespace engine {
class Label;
class ScrollView;
}  // namespace engine

// Hears the next button of the picture idiom's level-passed screen, after
// the screen has removed itself.
class CYCaiSuccessLayerDelegate {
public:
    virtual void cycaiSuccessLayerNextLevel() = 0;
};

// The picture idiom's level-passed screen: the solved idiom as tiles over
// its dictionary text, the level, and in cash mode the pass reward.
class CYCaiSuccessLayer : public CaiPassScreen, public CYCaiSuccessCoinLayerDelegate {
public:
    ENGINE_CREATE_FUNC(CYCaiSuccessLayer)
    bool init() override;

    virtual CYCaiSuccessLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CYCaiSuccessLayerDelegate* listener) { delegate = listener; }
    void cycaiSuccessCoinLayerReceive() override { updateValue(); }
    // Empty on purpose: a coin popup closed without its coins leaves the balance as it was.
    void cycaiSuccessCoinLayerClose() override {}

    // The dictionary's text of the idiom, else the level's own pinyin and description.
    static std::string idiomText(const ChengyucaiLevelInfo& level);

    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Label* getInfoLabel() const { return infoLabel; }

protected:
    CYCaiSuccessLayer();

    int currentLevel() const override;
    bool ruleSelects(const std::string& rule, int level) const override;
    void createAnswerUI() override;
    engine::Node* createCoinPopup(const engine::Vec2& balance) override;
    void storePassedLevel() override;
    std::function<void()> takeNextStep() override;

private:
    CYCaiSuccessLayerDelegate* delegate = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Label* infoLabel = nullptr;
};
