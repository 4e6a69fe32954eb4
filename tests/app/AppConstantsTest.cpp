#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/AppConstants.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/TempDir.h"

namespace {

// The value is a reference, not a copy: kAll is built once, and snapshot must still see what a
// later load has put into the constants.
struct Named {
    const char* name;
    const std::string& value;
};

// A constant added here also needs an entry in the expected map of the first test, whose size
// check compares the two lists. One left out of both goes untested.
const Named kAll[] = {
    {"APP_NUMBER", APP_NUMBER},
    {"APP_ENAME", APP_ENAME},
    {"APP_CNAME", APP_CNAME},
    {"APP_TITLE", APP_TITLE},
    {"APP_VERSION", APP_VERSION},
    {"DB_VERSION", DB_VERSION},
    {"RATE_US_URL", RATE_US_URL},
    {"PRIVACY_URL", PRIVACY_URL},
    {"AGREEMENT_URL", AGREEMENT_URL},
    {"WX_APP_ID", WX_APP_ID},
    {"WX_APP_SECRET", WX_APP_SECRET},
    {"SHARE_IMAGE_FILE", SHARE_IMAGE_FILE},
    {"USER_HEAD_IMAGE_FILE", USER_HEAD_IMAGE_FILE},
    {"CAI_LEVEL_IMAGE_DIR", CAI_LEVEL_IMAGE_DIR},
    {"PICTURE_BASE_URL", PICTURE_BASE_URL},
    {"RULE_RED_PAPER", RULE_RED_PAPER},
    {"RULE_COIN_CLICK", RULE_COIN_CLICK},
    {"RULE_SUCCESS_COIN", RULE_SUCCESS_COIN},
    {"RULE_INTERSTITIAL", RULE_INTERSTITIAL},
    {"RULE_COMMENT", RULE_COMMENT},
    {"RULE_ENJOY", RULE_ENJOY},
    {"PARAMS_CONFIG_NAME", PARAMS_CONFIG_NAME},
    {"SIGN_PARAM_NAME", SIGN_PARAM_NAME},
    {"SIGN_KEY", SIGN_KEY},
    {"API_BASE_URL", API_BASE_URL},
    {"SAVE_USER_INFO_URL", SAVE_USER_INFO_URL},
    {"BASEDATA_URL", BASEDATA_URL},
    {"GET_GOLDCOIN_RECORD_URL", GET_GOLDCOIN_RECORD_URL},
    {"GET_CASH_RECORD_URL", GET_CASH_RECORD_URL},
    {"GET_CASH_NOTICE_URL", GET_CASH_NOTICE_URL},
    {"GET_FRIEND_INCOME_URL", GET_FRIEND_INCOME_URL},
    {"GET_FRIEND_RECORD_URL", GET_FRIEND_RECORD_URL},
    {"GET_FRIEND_GOLDCOIN_RECORD_URL", GET_FRIEND_GOLDCOIN_RECORD_URL},
    {"CANCEL_ACCOUNT_URL", CANCEL_ACCOUNT_URL},
    {"SAVE_USER_LEVEL_URL", SAVE_USER_LEVEL_URL},
    {"SAVE_USER_CATA_ALL_PASS_URL", SAVE_USER_CATA_ALL_PASS_URL},
    {"SAVE_USER_ALL_PASS_URL", SAVE_USER_ALL_PASS_URL},
    {"SAVE_GOLD_COIN_URL", SAVE_GOLD_COIN_URL},
    {"SAVE_SIGNIN_URL", SAVE_SIGNIN_URL},
    {"APPLY_CASH_URL", APPLY_CASH_URL},
    {"SAVE_INVITATION_URL", SAVE_INVITATION_URL},
    {"SAVE_FEEDBACK_URL", SAVE_FEEDBACK_URL},
    {"BIND_WX_USER_URL", BIND_WX_USER_URL},
    {"WX_ACCESS_TOKEN_URL", WX_ACCESS_TOKEN_URL},
    {"WX_USER_INFO_URL", WX_USER_INFO_URL},
};

// Copies the strings, so a snapshot taken before load keeps the old values. A name listed twice in
// kAll would collapse into one entry and show up in the size check.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> out;
    for (const auto& n : kAll) out[n.name] = n.value;
    return out;
}

class AppConstantsTest : public ::testing::Test {
protected:
    // A settings file is looked for in the writable path, so each test gets a directory of its own
    // and cannot pick up a file from elsewhere.
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(dir.path()); }
    // Without this, a host or port set by one test would still stand in the next one.
    void TearDown() override {
        engine::Settings::destroyInstance();
        AppConstants::compose(development);
    }
    // The fields are filled by position: server host, WeChat host with its port, store page, app
    // id, app secret and signing key. They must match what the first test expects, or that test
    // would depend on running before any TearDown.
    const AppConstants::Deployment development = {"127.0.0.1",
                                                  "127.0.0.1:8443",
                                                  "http://127.0.0.1:8093/zqfz_store.html",
                                                  "wx0123456789abcdef",
                                                  "fedcba9876543210fedcba9876543210",
                                                  "0123456789abcdef0123456789abcdef"};
    // googletest builds a new fixture object for each test, so the directory is new each time too.
    testsupport::TempDir dir;
};

// Calls no load, so it sees the values from program start or those the last TearDown composed.
TEST_F(AppConstantsTest, DevelopmentValuesStandUntilTheSettingsAreLoaded) {
    // Each address is written out in full instead of being built from its base, so a mistake in
    // the joining shows. The Chinese name appears percent-encoded in a query, three UTF-8 bytes to
    // a character: 智 is %E6%99%BA.
    const std::map<std::string, std::string> expected = {
        {"APP_NUMBER", "501"},
        {"APP_ENAME", "zhiqufangzhou"},
        {"APP_CNAME", "智趣方舟"},
        {"APP_TITLE", "智趣方舟"},
        {"APP_VERSION", "1.0.0"},
        {"DB_VERSION", "1.0.0"},
        {"RATE_US_URL", "http://127.0.0.1:8093/zqfz_store.html"},
        {"PRIVACY_URL", "http://127.0.0.1:8093/zqfz_secret.html"},
        {"AGREEMENT_URL", "http://127.0.0.1:8093/zqfz_agreement.html"},
        {"WX_APP_ID", "wx0123456789abcdef"},
        {"WX_APP_SECRET", "fedcba9876543210fedcba9876543210"},
        {"SHARE_IMAGE_FILE", "share_image.jpg"},
        {"USER_HEAD_IMAGE_FILE", "user_head_image.jpg"},
        {"CAI_LEVEL_IMAGE_DIR", "caiLevelImages/"},
        {"PICTURE_BASE_URL", "http://127.0.0.1:8090/pixquill/"},
        {"RULE_RED_PAPER", "redPaper"},
        {"RULE_COIN_CLICK", "coinClick"},
        {"RULE_SUCCESS_COIN", "successCoin"},
        {"RULE_INTERSTITIAL", "interstitial"},
        {"RULE_COMMENT", "comment"},
        {"RULE_ENJOY", "enjoy"},
        {"PARAMS_CONFIG_NAME", "params_config"},
        {"SIGN_PARAM_NAME", "signature"},
        {"SIGN_KEY", "0123456789abcdef0123456789abcdef"},
        {"API_BASE_URL", "http://127.0.0.1:6001/mervabase"},
        {"SAVE_USER_INFO_URL",
         "http://127.0.0.1:6001/mervabase/saveUserInfo/?app=501&app_ename=zhiqufangzhou"
         "&app_cname=%E6%99%BA%E8%B6%A3%E6%96%B9%E8%88%9F&app_version=1.0.0"},
        {"BASEDATA_URL", "http://127.0.0.1:6001/mervabase/basedata/?app=501&version_number=1.0.0"},
        {"GET_GOLDCOIN_RECORD_URL", "http://127.0.0.1:6001/mervabase/getGoldcoinRecord/?app=501"},
        {"GET_CASH_RECORD_URL", "http://127.0.0.1:6001/mervabase/getCashRecord/?app=501"},
        {"GET_CASH_NOTICE_URL", "http://127.0.0.1:6001/mervabase/getCashNotice/?app=501"},
        {"GET_FRIEND_INCOME_URL", "http://127.0.0.1:6001/mervabase/getFriendIncome/?app=501"},
        {"GET_FRIEND_RECORD_URL", "http://127.0.0.1:6001/mervabase/getFriendRecord/?app=501"},
        {"GET_FRIEND_GOLDCOIN_RECORD_URL",
         "http://127.0.0.1:6001/mervabase/getFriendGoldCoinRecord/?app=501"},
        {"CANCEL_ACCOUNT_URL", "http://127.0.0.1:6001/mervabase/cancelAccount/?app=501"},
        {"SAVE_USER_LEVEL_URL", "http://127.0.0.1:6001/mervabase/saveUserLevel/"},
        {"SAVE_USER_CATA_ALL_PASS_URL", "http://127.0.0.1:6001/mervabase/saveUserCataAllPsss/"},
        {"SAVE_USER_ALL_PASS_URL", "http://127.0.0.1:6001/mervabase/saveUserAllPsss/"},
        {"SAVE_GOLD_COIN_URL", "http://127.0.0.1:6001/mervabase/saveGoldCoin/"},
        {"SAVE_SIGNIN_URL", "http://127.0.0.1:6001/mervabase/saveSignin/"},
        {"APPLY_CASH_URL", "http://127.0.0.1:6001/mervabase/applyCash/"},
        {"SAVE_INVITATION_URL", "http://127.0.0.1:6001/mervabase/saveInvitationV2/"},
        {"SAVE_FEEDBACK_URL", "http://127.0.0.1:6001/mervabase/saveFeedBack/"},
        {"BIND_WX_USER_URL", "http://127.0.0.1:6001/mervabase/bindWxUser/"},
        {"WX_ACCESS_TOKEN_URL",
         "https://127.0.0.1:8443/sns/oauth2/access_token?appid=wx0123456789abcdef"
         "&secret=fedcba9876543210fedcba9876543210&grant_type=authorization_code"},
        {"WX_USER_INFO_URL", "https://127.0.0.1:8443/sns/userinfo"},
    };
    // Not const, because the lookup below uses operator[]. A name missing from the snapshot would
    // yield an empty string there, which fails against the expected value, as none of those is
    // empty.
    auto actual = snapshot();
    // Equal sizes rule out extra names, and the loop rules out missing ones. ASSERT stops the test
    // here, before a list of follow-on failures.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, value] : expected) {
        // Puts the constant's name into the failure message, which would otherwise show only the
        // two values.
        SCOPED_TRACE(name);
        EXPECT_EQ(actual[name], value);
    }
}

// Goes the whole way through a settings file, unlike the two tests after it, which set values on
// the Settings object directly.
TEST_F(AppConstantsTest, ServerHostSettingChangesEveryAddressAndNothingElse) {
    auto before = snapshot();
    // ASSERT, because without the file load would leave everything unchanged and the later
    // failures would mislead.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("server_host = game.example.test\n",
                                                                    dir.path() + "zqfz.settings"));
    AppConstants::load();
    auto after = snapshot();

    std::set<std::string> changed;
    for (const auto& [name, value] : after) {
        if (value == before[name]) continue;
        changed.insert(name);
        // A changed value must have lost the old host completely, not just gained the new one
        // somewhere.
        EXPECT_EQ(value.find("127.0.0.1"), std::string::npos) << name;
    }
    const std::set<std::string> addresses = {
        "API_BASE_URL",
        "PICTURE_BASE_URL",
        "PRIVACY_URL",
        "AGREEMENT_URL",
        "SAVE_USER_INFO_URL",
        "BASEDATA_URL",
        "GET_GOLDCOIN_RECORD_URL",
        "GET_CASH_RECORD_URL",
        "GET_CASH_NOTICE_URL",
        "GET_FRIEND_INCOME_URL",
        "GET_FRIEND_RECORD_URL",
        "GET_FRIEND_GOLDCOIN_RECORD_URL",
        "CANCEL_ACCOUNT_URL",
        "SAVE_USER_LEVEL_URL",
        "SAVE_USER_CATA_ALL_PASS_URL",
        "SAVE_USER_ALL_PASS_URL",
        "SAVE_GOLD_COIN_URL",
        "SAVE_SIGNIN_URL",
        "APPLY_CASH_URL",
        "SAVE_INVITATION_URL",
        "SAVE_FEEDBACK_URL",
        "BIND_WX_USER_URL",
    };
    EXPECT_EQ(changed, addresses);
    // Two values in full show that only the host was replaced: the ports 8093 and 6001 and the
    // paths stay.
    EXPECT_EQ(AGREEMENT_URL, "http://game.example.test:8093/zqfz_agreement.html");
    EXPECT_EQ(SAVE_GOLD_COIN_URL, "http://game.example.test:6001/mervabase/saveGoldCoin/");
}

TEST_F(AppConstantsTest, KeysAndTheWeChatHostComeFromTheSettings) {
    auto* settings = engine::Settings::getInstance();
    // Given without a port, while the development value carries 8443. The addresses expected below
    // have none, so the setting replaces host and port as one piece.
    settings->set("wx_api_host", "wx.example.test");
    settings->set("wx_app_id", "wxabcdefabcdefabcd");
    settings->set("wx_app_secret", "ffffffffffffffffffffffffffffffff");
    settings->set("sign_key", "fedcba9876543210fedcba9876543210");
    settings->set("rate_us_url", "market://details?id=org.zqfz");
    AppConstants::load();
    EXPECT_EQ(SIGN_KEY, "fedcba9876543210fedcba9876543210");
    // Taken over whole, so it need not be a web address.
    EXPECT_EQ(RATE_US_URL, "market://details?id=org.zqfz");
    EXPECT_EQ(WX_APP_ID, "wxabcdefabcdefabcd");
    // One address checks three settings at once: the host, the app id and the secret inside the
    // query.
    EXPECT_EQ(WX_ACCESS_TOKEN_URL,
              "https://wx.example.test/sns/oauth2/access_token?appid=wxabcdefabcdefabcd"
              "&secret=ffffffffffffffffffffffffffffffff&grant_type=authorization_code");
    EXPECT_EQ(WX_USER_INFO_URL, "https://wx.example.test/sns/userinfo");
    // No server host was set, so the game's own server stays at its development address.
    EXPECT_EQ(API_BASE_URL, "http://127.0.0.1:6001/mervabase");
}

TEST_F(AppConstantsTest, PortSettingsMoveTheirListeners) {
    auto* settings = engine::Settings::getInstance();
    settings->set("api_port", "40001");
    settings->set("picture_port", "40002");
    settings->set("pages_port", "40003");
    AppConstants::load();
    EXPECT_EQ(API_BASE_URL, "http://127.0.0.1:40001/mervabase");
    EXPECT_EQ(SAVE_GOLD_COIN_URL, "http://127.0.0.1:40001/mervabase/saveGoldCoin/");
    EXPECT_EQ(PICTURE_BASE_URL, "http://127.0.0.1:40002/pixquill/");
    EXPECT_EQ(PRIVACY_URL, "http://127.0.0.1:40003/zqfz_secret.html");
    EXPECT_EQ(AGREEMENT_URL, "http://127.0.0.1:40003/zqfz_agreement.html");
    // The development store page is one of the local backend's pages; a store page of its own stays put.
    EXPECT_EQ(RATE_US_URL, "http://127.0.0.1:40003/zqfz_store.html");
    settings->set("rate_us_url", "market://details?id=org.zqfz");
    AppConstants::load();
    EXPECT_EQ(RATE_US_URL, "market://details?id=org.zqfz");
}

}  // namespace
