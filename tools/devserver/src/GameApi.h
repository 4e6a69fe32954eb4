#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameRecords.h"

namespace devserver {

class BaseData;
class FormParams;
class GameStore;
class ServerClock;
class WeChatService;

struct ApiAnswer {
    int status = 200;
    std::string body;
    // What the request log says about the outcome: "success" or the refusal.
    std::string outcome;
};

// The game API: one operation per path word under "/mervabase/". Checks the
// signature of every request over the operation's fixed signed subset, then
// answers in the shapes the game's parsers read.
class GameApi {
public:
    GameApi(GameStore& store, const BaseData& baseData, WeChatService& weChat, const ServerClock& clock,
            std::string signKey);

    // Where head images are served, such as "http://127.0.0.1:6001/dev/head/".
    void setHeadImageBase(const std::string& base) { headImageBase_ = base; }

    ApiAnswer handle(const std::string& word, const FormParams& params, const std::string& remoteAddr);

    // The names each operation signs, by path word.
    static const std::vector<std::string>* signedNames(const std::string& word);

private:
    // A player's operation gets the account of the request's uuid; the two that
    // come before an account exists get an empty one.
    using Handler = ApiAnswer (GameApi::*)(const FormParams&, const Account&, const std::string&);
    struct Operation {
        std::vector<std::string> signedNames;
        Handler handler;
        bool needsAccount = true;
    };
    static const std::map<std::string, Operation>& operations();

    bool checkSignature(const Operation& op, const FormParams& params, std::string& problem) const;
    // The active account of the request's uuid, with a matching user id when one is sent.
    bool accountOf(const FormParams& params, Account& out, ApiAnswer& refusal);
    std::string headImageOf(int64_t userid, const std::string& avatar) const;

    ApiAnswer saveUserInfo(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer basedata(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveUserLevel(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveUserCataAllPsss(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveUserAllPsss(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveGoldCoin(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveSignin(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer applyCash(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveInvitationV2(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer saveFeedBack(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer cancelAccount(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getGoldcoinRecord(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getCashRecord(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getCashNotice(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getFriendIncome(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getFriendRecord(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer getFriendGoldCoinRecord(const FormParams& p, const Account& account, const std::string& remote);
    ApiAnswer bindWxUser(const FormParams& p, const Account& account, const std::string& remote);

    GameStore& store_;
    const BaseData& baseData_;
    WeChatService& weChat_;
    const ServerClock& clock_;
    std::string signKey_;
    std::string headImageBase_;
};

}  // namespace devserver
