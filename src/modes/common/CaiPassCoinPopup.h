#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/LayerColor.h"
#include "net/NetRecords.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The pass-reward popup of the picture idiom and the brain quiz: 10 coins
// paid by itself, or, on the levels of the "redPaper" rule while videos are
// allowed, the rule's coins for a watched video or 10 without one. The coins
// fly to the balance and the popup closes. It pays once, whichever way.
class CaiPassCoinPopup : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    void onExit() override;

    virtual engine::Vec2 getToPos() const { return toPos; }
    virtual void setToPos(engine::Vec2 pos) { toPos = pos; }
    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    void toVideo();
    void receiveCoin();
    void doLuckyCoinAnimi();

    bool isVideoMode() const { return videoMode; }
    int getVideoGold() const { return videoGold; }
    bool isPaid() const { return paid; }

    static constexpr int kPlainCoins = 10;
    static constexpr int kMainButtonTag = 17;
    static constexpr int kCardTag = 1;
    static constexpr int kCoinPictureTag = 2;
    static constexpr int kAmountTag = 3;
    static constexpr int kPlainButtonTag = 4;
    static constexpr float kAutoPayDelay = 0.1f;
    static constexpr float kCloseDelay = 0.5f;

protected:
    CaiPassCoinPopup();
    bool initPopup();

    // What the game behind the popup gives.
    virtual int currentLevel() const = 0;
    virtual bool videoRuleSelects(int level) const = 0;
    virtual int videoRuleGold(int level) const = 0;
    // The coin event of a payment; video marks the video reward.
    virtual GoldcoinEventInfo coinEvent(int coins, int level, bool video) const = 0;
    virtual const char* videoAnalyticsEvent() const = 0;
    // The game's stored progress past the passed level, raised before the
    // payment (true when it rose) and sent after its coin event.
    virtual bool storePassedLevel() = 0;
    virtual void sendStoredLevel() = 0;
    virtual void notifyReceive() = 0;
    virtual void notifyClose() = 0;

private:
    void pay(int coins, bool video);

    engine::Size visibleSize;
    float cardW = 0, cardH = 0, cardY = 0;
    engine::Vec2 toPos;
    bool videoMode = false;
    int videoGold = 0;
    bool paid = false;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
