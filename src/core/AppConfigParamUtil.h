#pragma once

#include <optional>
#include <string>

#include "data/ConfigRecords.h"

// The app-wide remote switches: the app_config row of type 3 named
// "params_config", whose config_params text holds name=value pairs, and the
// turn of the rewarded-video networks. A switch is on only when its value is
// exactly "1". Every question reads the stored row afresh.
class AppConfigParamUtil {
public:
    static AppConfigParamUtil* getInstance();
    // The game uses the instance above; a separate one has its own rotation
    // state, which is set once per instance.
    AppConfigParamUtil() = default;
    virtual ~AppConfigParamUtil() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual AppConfigInfo getAppConfigInfo() const { return appConfigInfo; }
    virtual void setAppConfigInfo(AppConfigInfo info) { appConfigInfo = std::move(info); }

    // Reloads the row from the content database; no row clears it.
    void initAppConfigInfo();
    // The key's value, or "" without a row or key.
    std::string getValueFromConfig(const std::string& key);

    bool isOpenCash();
    // Cash mode, and more than "open_cash_timer" seconds since the first start.
    bool isOpenCashBtn();
    bool isOpenSpendCoin();
    bool isOpenShareCoin();
    bool isOpenBanner();
    bool isAuditStatus();

    int getMaxVideoCount();
    int getMaxDoubleCoinNum();
    int getRewardvideoMod();
    // Whether another rewarded video may be offered today.
    bool isShowRewardVideo();

    // The rotation length: "rewardvideo_mod", or when that is not positive
    // the number of networks switched on.
    void setMaxMod();
    // Moves the rotation position on: 1, 2, ... maxMod, 1, ...
    void changeShowCount();
    bool isShowBu();
    bool isShowGDT();

    int getMaxMod() const { return maxMod; }

    AppConfigParamUtil(const AppConfigParamUtil&) = delete;
    AppConfigParamUtil& operator=(const AppConfigParamUtil&) = delete;

private:
    bool isOn(const std::string& key) { return getValueFromConfig(key) == "1"; }
    // The key's value when it reads as a number.
    std::optional<int> numberAt(const std::string& key);
    int numberOr(const std::string& key, int fallback);
    bool isNetworkTurn(const std::string& switchKey, const std::string& slotKey);

    AppConfigInfo appConfigInfo;
    int maxMod = 0;
};
