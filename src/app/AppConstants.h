#pragma once

#include <string>

// The app's named values. The fixed ones are literals; the hosts, keys and the
// store page come from the deployment settings (server_host, wx_api_host,
// rate_us_url, wx_app_id, wx_app_secret, sign_key; the ports api_port,
// picture_port and pages_port for a backend that does not listen on the usual
// ones; wx_api_host may carry a port, as the local stand-in's "127.0.0.1:8443"
// does), and every address built from them is composed with them. Read them
// only once main() has begun.
extern const std::string& APP_NUMBER;
extern const std::string& APP_ENAME;
extern const std::string& APP_CNAME;
extern const std::string& APP_TITLE;
extern const std::string& APP_VERSION;
extern const std::string& DB_VERSION;
extern const std::string& RATE_US_URL;
extern const std::string& PRIVACY_URL;
extern const std::string& AGREEMENT_URL;
extern const std::string& WX_APP_ID;
extern const std::string& WX_APP_SECRET;
extern const std::string& SHARE_IMAGE_FILE;
extern const std::string& USER_HEAD_IMAGE_FILE;
extern const std::string& CAI_LEVEL_IMAGE_DIR;
extern const std::string& PICTURE_BASE_URL;
extern const std::string& RULE_RED_PAPER;
extern const std::string& RULE_COIN_CLICK;
extern const std::string& RULE_SUCCESS_COIN;
extern const std::string& RULE_INTERSTITIAL;
extern const std::string& RULE_COMMENT;
extern const std::string& RULE_ENJOY;
extern const std::string& PARAMS_CONFIG_NAME;
extern const std::string& SIGN_PARAM_NAME;
extern const std::string& SIGN_KEY;
extern const std::string& API_BASE_URL;
extern const std::string& SAVE_USER_INFO_URL;
extern const std::string& BASEDATA_URL;
extern const std::string& GET_GOLDCOIN_RECORD_URL;
extern const std::string& GET_CASH_RECORD_URL;
extern const std::string& GET_CASH_NOTICE_URL;
extern const std::string& GET_FRIEND_INCOME_URL;
extern const std::string& GET_FRIEND_RECORD_URL;
extern const std::string& GET_FRIEND_GOLDCOIN_RECORD_URL;
extern const std::string& CANCEL_ACCOUNT_URL;
extern const std::string& SAVE_USER_LEVEL_URL;
extern const std::string& SAVE_USER_CATA_ALL_PASS_URL;
extern const std::string& SAVE_USER_ALL_PASS_URL;
extern const std::string& SAVE_GOLD_COIN_URL;
extern const std::string& SAVE_SIGNIN_URL;
extern const std::string& APPLY_CASH_URL;
extern const std::string& SAVE_INVITATION_URL;
extern const std::string& SAVE_FEEDBACK_URL;
extern const std::string& BIND_WX_USER_URL;
extern const std::string& WX_ACCESS_TOKEN_URL;
extern const std::string& WX_USER_INFO_URL;

class AppConstants {
public:
    // What the build's settings supply.
    struct Deployment {
        std::string serverHost;
        std::string wxApiHost;
        std::string rateUsUrl;
        std::string wxAppId;
        std::string wxAppSecret;
        std::string signKey;
        int apiPort = 6001;
        int picturePort = 8090;
        int pagesPort = 8093;
    };

    // Composes the constants from the engine's settings; the shell does it
    // first thing at launch. Before that they hold the development values.
    static void load();

    // Composes the constants from the given values.
    static void compose(const Deployment& deployment);

    static Deployment fromSettings();
};
