#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ConfigRecords.h"
#include "net/NetRecords.h"

// What the backend's answers say, read from their text and nothing more: no
// player state, database or listener is touched here, so every reading rule
// can be checked (and fuzzed) on its own. The backend client applies the
// results.
class NetAnswerParser {
public:
    // The verdict of a write: "code" and "errMsg", empty when absent.
    struct Verdict {
        std::string code;
        std::string errMsg;
    };

    // The keys of the account answer's "userinfo" object that count.
    struct Account {
        std::optional<int> goldcoin;
        std::optional<int64_t> systime;  // Unix seconds, read in 64 bits
        std::optional<int> userid;
        std::optional<int> isnew;
        std::optional<int> jllevleid;
        std::optional<int> cailevleid;
        std::optional<int> jl_is_allpass;
        std::optional<int> cai_is_allpass;
        std::optional<int> jl_levelid_max;
        std::optional<int> cai_levelid_max;
        std::optional<std::string> invitation_code;
        std::optional<std::string> wxopenid;
        std::optional<std::string> wxunionid;
        std::optional<std::string> wxavatarurl;
        std::optional<std::string> wxnickname;
    };

    // The lists of the base-data answer that are present and not empty.
    struct BaseData {
        std::optional<AppConfigList> appConfig;
        std::optional<CashList> cashConfig;
        std::optional<std::vector<int>> cashPrices;  // every price that counts, as sent
        std::optional<GradeList> gradeConfig;
        std::optional<HonorConfigList> honorConfig;
        std::optional<TasksConfigList> tasksConfig;
        std::optional<FriendConfigInfo> friendConfig;  // from the first element
        // (level_category, levelid) of each element, as read (0 and "" when absent).
        std::optional<std::vector<std::pair<std::string, int>>> userLevels;
        // False when an element of a list taken is no object, or holds a key
        // of its record with another kind of value: such an answer is not stored.
        bool wellFormed = true;
    };

    // WeChat's access-token answer: the two keys the login goes on with.
    struct WxAccessToken {
        std::string access_token;
        std::string openid;
    };

    static Verdict parseVerdict(std::string text);
    // False when the answer has no "userinfo" object.
    static bool parseAccount(std::string text, Account& out);
    static BaseData parseBaseData(std::string text);

    static GoldcoinEventList parseGoldcoinEventList(std::string text);
    static CashEventList parseCashEventList(std::string text);
    // False when "cashlist" is not a non-empty array: then no one is told.
    static bool parseNoticeList(std::string text, NoticeList& out);
    static FriendIncome parseFriendIncome(std::string text);
    static FriendList parseFriendList(std::string text);
    // False when "friendgoldcoinlist" is not a non-empty array.
    static bool parseFriendGoldcoinEventList(std::string text, FriendGoldcoinEventList& out);

    static WxAccessToken parseWxAccessToken(std::string text);
    static WxUserInfo parseWxUserInfo(std::string text);
};
