#pragma once

#include "core/ListenerSlot.h"
#include "core/PubWXLoginAdapterDelegate.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
}

// The wallet hub: the player's WeChat head and name with a login or logout
// button, the invitation code, the balance and its worth, and the doors to
// cash-out, the coin history, the invitation income, the settings and the
// invitation-code entry. Every entry redraws what the store holds, since the
// screens it opens change it underneath.
class ExchangeHome : public engine::LayerColor, public PubWXLoginAdapterDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ExchangeHome)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void weiXinLoginFinished(bool ok) override;
    void weiXinUserHeadImageFinished() override;

    void createUserHeadImage();
    void createUserInfo();
    void updateValue();

    void toLogin();
    void toLoginOut();
    void toCopy();
    void toCash();
    void toMyWallet();
    void toShare();
    void toSetting();
    void toGetCoin();
    void toBack();

    static constexpr int kHeadFrameTag = 8;
    static constexpr int kHeadImageTag = 9;
    static constexpr int kNameTag = 10;
    static constexpr int kLoginTag = 11;
    static constexpr int kLogoutTag = 12;
    static constexpr int kCoinCountTag = 13;
    static constexpr int kMoneyTag = 14;
    // Ours, for finding the buttons again.
    static constexpr int kCopyTag = 20;
    static constexpr int kCashTag = 21;
    static constexpr int kWalletTag = 22;
    static constexpr int kIncomeTag = 23;
    static constexpr int kMenuTag = 24;
    // Items of the menu.
    static constexpr int kBackItemTag = 1;
    static constexpr int kInputCodeItemTag = 2;
    static constexpr int kSettingItemTag = 3;

protected:
    ExchangeHome();

private:
    void menuCreate();
    engine::Node* addLoginButton(int tag, const char* normal, const char* pressed,
                                 void (ExchangeHome::*action)());

    engine::Size visibleSize;
    ListenerSlot<PubWXLoginAdapterDelegate> login;
};
