#pragma once

#include <string>

#include "core/ListenerSlot.h"
#include "core/PubWXLoginAdapterDelegate.h"
#include "data/ConfigRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "wallet/NoticeTicker.h"

namespace engine {
class Scene;
}

// The cash-out screen: the balance, the WeChat account that is paid, the
// tiers as a grid of boxes, a ticker of recent payouts and the rules. One
// application is on its way at a time; its verdict charges the tier that was
// applied for, whatever box is selected by then, and whatever screen is shown
// when it comes: the application belongs to the player, not to the screen.
class Exchange : public engine::LayerColor,
                 public PubHttpRequestUtilDelegate,
                 public PubWXLoginAdapterDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(Exchange)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void weiXinLoginFinished(bool ok) override;
    void weiXinUserHeadImageFinished() override;
    void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) override;
    using PubHttpRequestUtilDelegate::dataRequestCompleted;
    void dataRequestCompletedForNoticeRecord(NoticeList list) override;
    void exchangeNoticeTimer(float dt);

    void createUserHeadImage();
    void createUserInfo();
    void updateValue();
    void updateItemStatus();

    void toItemSelected(int tag);
    void toDoCash();
    void toBindWx();
    void toExchangeRecord();
    void toBack();

    int getSelectedIndex() const { return selected; }
    const CashList& getTiers() const { return tiers; }
    static bool isApplying();
    const NoticeTicker& getTicker() const { return ticker; }
    // Whether the tier is a once-only one already taken.
    bool isUsed(int index) const;
    // The lowest price of the tiers in yuan as the rules write it.
    static std::string lowestPriceText(const CashList& tiers);
    static std::string rulesText(const CashList& tiers);

    static constexpr int kHeadFrameTag = 8;
    static constexpr int kHeadImageTag = 9;
    static constexpr int kNameTag = 10;
    static constexpr int kLinkTag = 11;
    static constexpr int kMenuTag = 12;
    static constexpr int kCoinCountTag = 13;
    static constexpr int kMoneyTag = 14;
    static constexpr int kNoticeTag = 15;
    static constexpr int kBoxTagBase = 100;
    static constexpr int kBadgeTagBase = 200;
    static constexpr int kCaptionTagBase = 300;
    // Ours, for finding them again.
    static constexpr int kCashButtonTag = 16;
    static constexpr int kRulesTag = 17;
    static constexpr int kBackItemTag = 1;
    static constexpr int kRecordsItemTag = 2;

protected:
    Exchange();

private:
    void initParams();
    void menuCreate();
    void createCashItem();
    void createCashNotice();
    void createCashDescr();
    const char* boxImage(int index) const;
    void tell(const std::string& message);

    engine::Size visibleSize;
    int selected = 0;
    CashList tiers;
    NoticeTicker ticker;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    ListenerSlot<PubWXLoginAdapterDelegate> login;
};
