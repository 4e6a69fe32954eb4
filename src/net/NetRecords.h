#pragma once

#include <string>
#include <vector>

// Records of the backend's answers and of the coin events the game reports.
// Each field carries the name of its JSON key (and request parameter); a key
// an answer lacks leaves its field at 0 or empty.

// One coin event: coins gained (positive) or spent (negative).
struct GoldcoinEventInfo {
    int goldcoin = 0;
    int levelid = 0;
    // 0 none, 1 idiom chain, 2 picture idiom, else the quiz category's id.
    int leveltype = 0;
    // 0 level pass, 1 rewarded video, 2 coin bubble, 3 hints bought, 5 grade, 6 check-in.
    int event_id = 0;
    std::string event_name;
    // Filled only from the coin history; never sent.
    std::string created_at;
};

struct GoldcoinEventList {
    int totaytotalgold = 0;
    std::vector<GoldcoinEventInfo> list;
};

// One cash-out application as the backend lists it.
struct CashEventInfo {
    int userid = 0;
    std::string uuid;
    std::string wx_openid;
    std::string wx_nickname;
    int app = 0;
    int cash_config_id = 0;
    int price = 0;  // fen
    std::string price_name;
    std::string price_descr;
    int goldcoin = 0;
    int is_new = 0;
    std::string created_at;
    int status = 0;
    std::string status_name;
    std::string audit_time;
};

struct CashEventList {
    std::vector<CashEventInfo> list;
};

// Lines of the cash-out notice ticker.
struct NoticeList {
    std::vector<std::string> list;
};

struct FriendIncome {
    int totayActiveGoldCoin = 0;
    int totayContributionGoldCoin = 0;
    int totalActiveGoldCoin = 0;
    int totalContributionGoldCoin = 0;
    int friendCount = 0;
};

// One invited friend: the inviter's side first, then the friend's.
struct FriendInfo {
    int userid = 0;
    int user_app = 0;
    std::string user_app_version;
    std::string user_invitation_code;
    int friend_userid = 0;
    int friend_app = 0;
    std::string friend_app_version;
    std::string friend_invitation_code;
    std::string friend_ip;
    std::string friend_wx_avatarurl;
    std::string friend_wx_nickname;
    std::string friend_mobile_type;
    int active_status = 0;  // 1 activated
    int active_goldcoin = 0;
    int contribution_goldcoin = 0;
    std::string active_time;
    std::string created_at;
    std::string lastupd_time;
    int status = 0;
};

struct FriendList {
    std::vector<FriendInfo> list;
    // The request this list answers ("getFriendRecord" or "getFriendRecordNotActive"),
    // set by the client: both answers look alike.
    std::string tag;
};

// One coin event an invited friend brought the player.
struct FriendGoldcoinEventInfo {
    int userid = 0;
    int user_app = 0;
    int friend_userid = 0;
    int friend_app = 0;
    std::string friend_wx_avatarurl;
    std::string friend_wx_nickname;
    int goldcoin = 0;
    int event_id = 0;
    std::string event_name;
    std::string created_at;
    int status = 0;
};

struct FriendGoldcoinEventList {
    std::vector<FriendGoldcoinEventInfo> list;
};

// The lucky draw and the ranking have listener slots but no answer reaches them.
struct LuckdrawEventInfo {
    int luck_type = 0;
    std::string luck_type_name;
    int award_type = 0;
    int award_value = 0;
    std::string created_at;
};

struct LuckdrawEventList {
    std::vector<LuckdrawEventInfo> list;
};

struct RankingInfo {
    int id = 0;
    std::string wx_avatarurl;
    std::string wx_nickname;
    std::string wx_gender;
    int jl_levelid = 0;
    int cai_levelid = 0;
    int gold_coin_total = 0;
};

struct RankingList {
    int usertop = 0;
    int jllevelid = 0;
    int cailevelid = 0;
    int goldcointotal = 0;
    std::vector<RankingInfo> list;
};

// The player's WeChat profile from WeChat's user-info answer.
struct WxUserInfo {
    std::string openid;
    std::string nickname;
    int sex = 0;
    std::string language;  // read, never sent
    std::string city;
    std::string province;
    std::string country;
    std::string headimgurl;
    std::string unionid;
};
