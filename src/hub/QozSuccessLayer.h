#pragma once

#include "hub/QozSuccessCoinLayer.h"
#include "modes/common/CaiPassScreen.h"

// Hears the next button of the quiz's level-passed screen, after the screen
// has removed itself.
class QozSuccessLayerDelegate {
public:
    virtual void qozSuccessLayerNextLevel() = 0;
};

// The brain quiz's level-passed screen: the answer as a row of tiles, the
// level, and in cash mode the pass reward.
class QozSuccessLayer : public CaiPassScreen, public QozSuccessCoinLayerDelegate {
public:
    ENGINE_CREATE_FUNC(QozSuccessLayer)
    bool init() override;

    virtual QozSuccessLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(QozSuccessLayerDelegate* listener) { delegate = listener; }
    void qozsuccessCoinLayerReceive() override { updateValue(); }
    // Empty on purpose: a coin popup closed without its coins leaves the balance as it was.
    void qozsuccessCoinLayerClose() override {}

protected:
    QozSuccessLayer();

    int currentLevel() const override;
    bool ruleSelects(const std::string& rule, int level) const override;
    void createAnswerUI() override;
    engine::Node* createCoinPopup(const engine::Vec2& balance) override;
    void storePassedLevel() override;
    std::function<void()> takeNextStep() override;

private:
    QozSuccessLayerDelegate* delegate = nullptr;
};
