#pragma once

#include "modes/common/CaiPassCoinPopup.h"

// Hears the picture idiom's pass-reward popup.
class CYCaiSuccessCoinLayerDelegate {
public:
    // Coins were credited and sent.
    virtual void cycaiSuccessCoinLayerReceive() = 0;
    // The popup closes, just before it removes itself.
    virtual void cycaiSuccessCoinLayerClose() = 0;
};

// The picture idiom's pass reward, on the picture game's level and rules.
class CYCaiSuccessCoinLayer : public CaiPassCoinPopup {
public:
    ENGINE_CREATE_FUNC(CYCaiSuccessCoinLayer)
    bool init() override { return initPopup(); }

    virtual CYCaiSuccessCoinLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CYCaiSuccessCoinLayerDelegate* listener) { delegate = listener; }

protected:
    CYCaiSuccessCoinLayer() = default;

    int currentLevel() const override;
    bool videoRuleSelects(int level) const override;
    int videoRuleGold(int level) const override;
    GoldcoinEventInfo coinEvent(int coins, int level, bool video) const override;
    const char* videoAnalyticsEvent() const override { return "Watch_thevideo_to_get_caipassgold"; }
    bool storePassedLevel() override;
    void sendStoredLevel() override;
    void notifyReceive() override {
        if (delegate) delegate->cycaiSuccessCoinLayerReceive();
    }
    void notifyClose() override {
        if (delegate) delegate->cycaiSuccessCoinLayerClose();
    }

private:
    CYCaiSuccessCoinLayerDelegate* delegate = nullptr;
};
