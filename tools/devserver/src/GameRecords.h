/*
 * Plain value types that carry data between the request handlers and the store; they hold no logic
 * beyond the two factories of Outcome. The handlers fill DeviceVisit and CoinEvent from a request,
 * the store fills the others from its tables, and their fields go into the JSON under mostly the
 * same names. The defaults matter, because a field that is not set is passed on as it stands.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace devserver {

// Rows of the server's state, named after the keys the game reads.

struct Account {
    int64_t userid = 0;
    std::string uuid;
    std::string androidid;
    int64_t goldcoin = 0;
    std::string invitation_code;
    // Levels count from 1, and the tables use the same default.
    int32_t jl_levelid = 1;
    int32_t cai_levelid = 1;
    int32_t jl_is_allpass = 0;
    int32_t cai_is_allpass = 0;
    // The last level reported when the mode was completed; 0 until then.
    int32_t jl_levelid_max = 0;
    int32_t cai_levelid_max = 0;
    std::string wx_openid;
    std::string wx_unionid;
    std::string wx_nickname;
    std::string wx_avatarurl;
    std::string app_version;
    std::string mobile_type;
    std::string ip;
    std::string created_at;
};

// What an account request tells about the device and its progress.
struct DeviceVisit {
    std::string uuid;
    std::string androidid;
    // Starts at 0, below the lowest stored level of 1, so a visit without progress raises nothing.
    int32_t jl_levelid = 0;
    int32_t cai_levelid = 0;
    std::string app_version;
    std::string mobile_type;
    std::string ip;
};

// A positive goldcoin is a gain, a negative one a spending. created_at is filled on reading; on
// writing the store sets its own time.
struct CoinEvent {
    int32_t goldcoin = 0;
    int32_t levelid = 0;
    int32_t leveltype = 0;
    int32_t event_id = 0;
    std::string event_name;
    std::string created_at;
};

// Price, texts and coins are copies made when the player applied, so a later change of the tier
// leaves them alone.
struct CashApplication {
    int64_t userid = 0;
    std::string uuid;
    std::string wx_openid;
    std::string wx_nickname;
    int32_t app = 0;
    int32_t cash_config_id = 0;
    int32_t price = 0;
    std::string price_name;
    std::string price_descr;
    int32_t goldcoin = 0;
    int32_t is_new = 0;
    std::string created_at;
    int32_t status = 0;
    std::string status_name;
    std::string audit_time;
};

struct FriendRecord {
    int64_t userid = 0;
    int32_t user_app = 0;
    std::string user_app_version;
    std::string user_invitation_code;
    int64_t friend_userid = 0;
    int32_t friend_app = 0;
    std::string friend_app_version;
    std::string friend_invitation_code;
    std::string friend_ip;
    std::string friend_wx_avatarurl;
    std::string friend_wx_nickname;
    std::string friend_mobile_type;
    int32_t active_status = 0;
    int32_t active_goldcoin = 0;
    int32_t contribution_goldcoin = 0;
    std::string active_time;
    std::string created_at;
    std::string lastupd_time;
    int32_t status = 0;
};

struct FriendCoinEvent {
    int64_t userid = 0;
    int32_t user_app = 0;
    int64_t friend_userid = 0;
    int32_t friend_app = 0;
    std::string friend_wx_avatarurl;
    std::string friend_wx_nickname;
    int32_t goldcoin = 0;
    int32_t event_id = 0;
    std::string event_name;
    std::string created_at;
    int32_t status = 0;
};

struct FriendIncomeTotals {
    int64_t totayActiveGoldCoin = 0;
    int64_t totayContributionGoldCoin = 0;
    int64_t totalActiveGoldCoin = 0;
    int64_t totalContributionGoldCoin = 0;
    // Counts friends that are not yet activated too.
    int64_t friendCount = 0;
};

struct WeChatProfile {
    std::string name;
    std::string openid;
    std::string unionid;
    std::string nickname;
    int32_t sex = 0;
    std::string language;
    std::string province;
    std::string city;
    std::string country;
    std::string headimgurl;
};

// One feedback text as the player sent it.
struct Feedback {
    std::string title;
    std::string context;
    std::string created_at;
};

// The verdict of a write: ok, or the message the game shows.
struct Outcome {
    bool ok = true;
    std::string errMsg;
    // Empty braces take the member defaults: ok is true and the message empty.
    static Outcome success() { return {}; }
    static Outcome refused(std::string message) { return {false, std::move(message)}; }
};

}  // namespace devserver
