#pragma once

#include <string>

#include "data/ConfigRecords.h"
#include "net/NetRecords.h"

// The texts of the backend's requests: each GET's address with its query and
// each POST's body, signed where the backend checks them. The shared values
// (device ids, user id, clock) are read afresh for every text.
class BackendRequests {
public:
    // The read queries of requestData, one per form, after their address.
    static std::string accountQuery(const std::string& address);
    static std::string baseDataQuery(const std::string& address);
    static std::string recordQuery(const std::string& address);
    static std::string listQuery(const std::string& address);
    static std::string notActiveListQuery(const std::string& address);
    static std::string cancelQuery(const std::string& address);

    // Level progress.
    static std::string cataLevelQuery(const std::string& address, const std::string& category,
                                      int categoryId);
    static std::string cataAllPassQuery(const std::string& address, const std::string& category, int levelId);
    static std::string allPassBody(int allpassType, int allpassLevelId);

    // Coin events, check-in, cash-out, invitation, feedback.
    static std::string goldCoinBody(const GoldcoinEventInfo& info);
    static std::string signinBody(const std::string& date, int day);
    static std::string applyCashBody(const CashInfo& tier);
    static std::string invitationBody(const std::string& code);
    static std::string feedBackBody(const std::string& title, const std::string& context);

    // The WeChat chain. The first two carry the application secret and the
    // access token: they are never logged.
    static std::string wxAccessTokenUrl(const std::string& address, const std::string& code);
    static std::string wxUserInfoUrl(const std::string& address, const std::string& accessToken,
                                     const std::string& openid);
    static std::string bindWxUserBody(const WxUserInfo& info);
};
