#pragma once

#include <string>

#include "core/ListenerSlot.h"
#include "data/ConfigRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "net/PubHttpRequestUtilDelegate.h"
#include "wallet/IncomeFriendLayerDelegate.h"
#include "wallet/IncomeShareLayerDelegate.h"

namespace engine {
class Scene;
}

class IncomeFriendLayer;
class IncomeProfitLayer;

// The invitation income screen: the profit tab (what invited friends
// earned, the rules, the invitation code, share and QR code) and the friends
// tab, under two main tabs. The share-invitation popup greets the player
// every time the screen is made. It asks the backend for each list the
// player looks at and hands the answers to its tabs.
class IncomeHome : public engine::LayerColor,
                   public PubHttpRequestUtilDelegate,
                   public IncomeShareLayerDelegate,
                   public IncomeFriendLayerDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(IncomeHome)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void dataRequestCompletedForFriendIncome(FriendIncome income) override;
    void dataRequestCompletedForFriendList(FriendList list) override;
    void dataRequestCompletedForFriendGoldcoinEventList(FriendGoldcoinEventList list) override;
    void incomeShareLayerShare() override;
    void incomeFriendLayerTab1Click() override;
    void incomeFriendLayerTab2Click() override;
    void incomeFriendLayerTab3Click() override;

    void requestFriendIncome();
    void requestFriendRecord();
    void requestFriendRecordNotActive();
    void requestFriendGoldCoinRecord();

    // Main tabs: 1 profit, 2 friends.
    void selectTab(int n);
    int getCurrentTab() const { return currentTab; }
    int getContentTop() const { return contentTop; }

    IncomeProfitLayer* getProfitLayer() const;
    IncomeFriendLayer* getFriendLayer() const;

    static constexpr int kProfitTag = 8;
    static constexpr int kFriendTag = 9;
    static constexpr int kTab1ImageTag = 10;
    static constexpr int kTab2ImageTag = 11;
    static constexpr int kTab1TitleTag = 12;
    static constexpr int kTab2TitleTag = 13;
    static constexpr int kFriendCountTag = 14;
    static constexpr int kTab1TouchTag = 15;
    static constexpr int kTab2TouchTag = 16;
    static constexpr int kShareInvitationTag = 17;
    static constexpr int kShareInvitationZ = 2;
    static constexpr int kSharePictureZ = 3;

protected:
    IncomeHome();

private:
    void buildTabs();
    void showTab();
    void request(const char* tag);
    void updateFriendCount(int count);

    engine::Size visibleSize;
    int currentTab = 1;
    int contentTop = 0;
    FriendConfigInfo friendConfig;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
};
