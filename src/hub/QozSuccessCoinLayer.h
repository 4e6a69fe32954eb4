#pragma once

#include "modes/common/CaiPassCoinPopup.h"

// Hears the brain quiz's pass-reward popup.
class QozSuccessCoinLayerDelegate {
public:
    // Coins were credited and sent.
    virtual void qozsuccessCoinLayerReceive() = 0;
    // The popup closes, just before it removes itself.
    virtual void qozsuccessCoinLayerClose() = 0;
};

// The brain quiz's pass reward, on the quiz's level, category and rules.
class QozSuccessCoinLayer : public CaiPassCoinPopup {
public:
    ENGINE_CREATE_FUNC(QozSuccessCoinLayer)
    bool init() override { return initPopup(); }

    virtual QozSuccessCoinLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(QozSuccessCoinLayerDelegate* listener) { delegate = listener; }

protected:
    QozSuccessCoinLayer() = default;

    int currentLevel() const override;
    bool videoRuleSelects(int level) const override;
    int videoRuleGold(int level) const override;
    GoldcoinEventInfo coinEvent(int coins, int level, bool video) const override;
    const char* videoAnalyticsEvent() const override { return "Watch_thevideo_to_get_qozcaipassgold"; }
    bool storePassedLevel() override;
    void sendStoredLevel() override;
    void notifyReceive() override {
        if (delegate) delegate->qozsuccessCoinLayerReceive();
    }
    void notifyClose() override {
        if (delegate) delegate->qozsuccessCoinLayerClose();
    }

private:
    QozSuccessCoinLayerDelegate* delegate = nullptr;
};
