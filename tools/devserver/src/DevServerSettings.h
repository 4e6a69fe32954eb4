#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// Everything the server can be told on its command line or through the
// environment. Ports of 0 pick a free one.
struct DevServerSettings {
    int apiPort = 6001;
    int picturesPort = 8090;
    int pagesPort = 8093;
    int weChatPort = 8443;
    std::string certFile;  // PEM; WeChat's HTTPS listener runs only with both
    std::string keyFile;
    std::string dbPath;  // ":memory:" keeps nothing
    std::string mediaDir;
    std::string baseDataFile;
    std::string readyFile;
    // Settings the game shares: sign_key, wx_app_id, wx_app_secret.
    std::string signKey = "0123456789abcdef0123456789abcdef";
    std::string weChatAppId = "wx0123456789abcdef";
    std::string weChatAppSecret = "fedcba9876543210fedcba9876543210";
    // Backend faults from the start (see FaultInjection): every API answer
    // waits apiDelayMs first; apiFault is "none", "500" or "malformed".
    int apiDelayMs = 0;
    std::string apiFault = "none";
    // Each picture-store answer waits this long first, so a client shows its loading state.
    int mediaDelayMs = 0;
    // The coins a new account starts with, so a development run can reach a cash-out tier.
    int32_t startCoins = 0;
    bool fixedTime = false;
    int64_t fixedTimeSeconds = 0;
    bool help = false;

    bool weChatEnabled() const { return !certFile.empty() && !keyFile.empty(); }

    // Later sources win: the defaults, the settings file of --settings, the
    // environment (ZQFZ_SIGN_KEY, ZQFZ_WX_APP_ID, ZQFZ_WX_APP_SECRET), the other
    // arguments. False with a message on a bad argument.
    static bool parse(int argc, char** argv, DevServerSettings& out, std::string& error);
    // Reads sign_key, wx_app_id and wx_app_secret from a settings file: a flat
    // JSON object of texts, or name=value lines ("#" starts a comment).
    static bool readSettingsFile(const std::string& path, DevServerSettings& out, std::string& error);
    static std::string usage();
    static std::string defaultDbPath();
};

}  // namespace devserver
