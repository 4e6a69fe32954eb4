#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/NetRecords.h"

class PubHttpRequestUtil;

// The WeChat login of the backend client: access token, profile, then the
// binding to the game account, each started by the answer before. A login
// started while one runs takes its place: what the earlier one still brings
// is dropped. The login adapter hears how each login ended.
class WxLoginChain {
public:
    using Toast = std::function<void(const std::string& text)>;
    // client sends the next step; toast shows the player how it ended.
    WxLoginChain(PubHttpRequestUtil& client, Toast toast) : client(client), toast(std::move(toast)) {}

    // A new login, in place of any under way.
    void begin();
    // Asked as an answer of the login under way now arrives: false drops it.
    std::function<bool()> ofThisLogin() const;
    // The profile whose binding goes out; stored only once the binding succeeds.
    void binding(WxUserInfo profile) { this->profile = std::move(profile); }
    // A lost binding binds nothing: its profile is not kept for a later answer.
    void bindingLost() { profile.reset(); }

    void tokenAnswered(std::string body);
    void profileAnswered(std::string body);
    void bindingAnswered(std::string body);

private:
    void failed(const std::string& text);

    PubHttpRequestUtil& client;
    Toast toast;
    // Counted so that a later login can take the place of this one.
    unsigned login = 0;
    std::optional<WxUserInfo> profile;
};
