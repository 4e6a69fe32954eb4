#pragma once

#include <string>

#include "GameRecords.h"

namespace devserver {

class Database;
class FormParams;
class ServerClock;

// Stands in for WeChat's OAuth web API. A development endpoint issues one-time
// authorization codes for named test users; the two OAuth calls trade a code
// for a token and a token for the user's profile, answering errors the way
// WeChat does (errcode, errmsg).
class WeChatService {
public:
    static constexpr int kCodeLifetime = 300;
    static constexpr int kTokenLifetime = 7200;

    WeChatService(Database& db, const ServerClock& clock, std::string appId, std::string appSecret);

    bool createSchema();
    // Where head images are served, such as "http://127.0.0.1:6001/dev/head/".
    void setHeadImageBase(const std::string& base) { headImageBase_ = base; }

    // A fresh one-time code for the test user; false for a name that is not
    // 1 to 32 letters, digits, "_" or "-".
    bool issueCode(const std::string& user, std::string& code);

    std::string accessToken(const FormParams& params);
    std::string userInfo(const FormParams& params);

    // The profile of a user that has been issued a code, by open id.
    bool findByOpenid(const std::string& openid, WeChatProfile& out);

private:
    WeChatProfile profileFor(const std::string& user) const;

    Database& db_;
    const ServerClock& clock_;
    std::string appId_;
    std::string appSecret_;
    std::string headImageBase_;
};

}  // namespace devserver
