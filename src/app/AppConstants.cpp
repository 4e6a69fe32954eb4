#include "app/AppConstants.h"

#include "core/AppCommentUtil.h"
#include "engine/platform/Settings.h"

namespace {

// Development values: everything on loopback, keys that open nothing.
const AppConstants::Deployment kDevelopment = {
    "127.0.0.1",                              // server host
    "127.0.0.1:8443",                         // WeChat API host: the local backend's stand-in
    "http://127.0.0.1:8093/zqfz_store.html",  // app store page
    "wx0123456789abcdef",                     // WeChat app id
    "fedcba9876543210fedcba9876543210",       // WeChat app secret
    "0123456789abcdef0123456789abcdef",       // signing key
};

std::string developmentStorePage(int pagesPort) {
    return "http://127.0.0.1:" + std::to_string(pagesPort) + "/zqfz_store.html";
}

// The const members are fixed for the life of the program, and the others belong to compose().
// Const members also rule out assigning a whole new Values, which is why a change of deployment
// goes through compose() on the existing object.
struct Values {
    // Until the shell loads the settings, the development values stand.
    Values() { compose(kDevelopment); }
    void compose(const AppConstants::Deployment& d);

    const std::string appNumber = "501";
    const std::string appEname = "zhiqufangzhou";
    const std::string appCname = "智趣方舟";
    const std::string appTitle = "智趣方舟";
    const std::string appVersion = "1.0.0";
    const std::string dbVersion = "1.0.0";
    const std::string shareImageFile = "share_image.jpg";
    const std::string userHeadImageFile = "user_head_image.jpg";
    const std::string caiLevelImageDir = "caiLevelImages/";
    const std::string ruleRedPaper = "redPaper";
    const std::string ruleCoinClick = "coinClick";
    const std::string ruleSuccessCoin = "successCoin";
    const std::string ruleInterstitial = "interstitial";
    const std::string ruleComment = "comment";
    const std::string ruleEnjoy = "enjoy";
    const std::string paramsConfigName = "params_config";
    const std::string signParamName = "signature";

    // Empty until compose() assigns them. A string added here needs its assignment there and a
    // reference below.
    std::string rateUsUrl, privacyUrl, agreementUrl, wxAppId, wxAppSecret, pictureBaseUrl, signKey;
    std::string apiBaseUrl, saveUserInfoUrl, basedataUrl, getGoldcoinRecordUrl, getCashRecordUrl,
        getCashNoticeUrl, getFriendIncomeUrl, getFriendRecordUrl, getFriendGoldcoinRecordUrl,
        cancelAccountUrl, saveUserLevelUrl, saveUserCataAllPassUrl, saveUserAllPassUrl, saveGoldCoinUrl,
        saveSigninUrl, applyCashUrl, saveInvitationUrl, saveFeedbackUrl, bindWxUserUrl, wxAccessTokenUrl,
        wxUserInfoUrl;
};

// May run any number of times: each string is assigned afresh and never appended to, so nothing of
// an earlier deployment remains. The order inside counts, as later addresses are built from
// members set further up.
void Values::compose(const AppConstants::Deployment& d) {
    // serverHost has to be a bare host. The pages, picture and API ports are each added below, so
    // a host with its own port would end up with two.
    const std::string server = "http://" + d.serverHost;
    rateUsUrl = d.rateUsUrl;
    const std::string pages = server + ":" + std::to_string(d.pagesPort);
    privacyUrl = pages + "/zqfz_secret.html";
    agreementUrl = pages + "/zqfz_agreement.html";
    wxAppId = d.wxAppId;
    wxAppSecret = d.wxAppSecret;
    signKey = d.signKey;
    // Ends in a slash, so a relative picture path can be appended directly.
    pictureBaseUrl = server + ":" + std::to_string(d.picturePort) + "/pixquill/";

    apiBaseUrl = server + ":" + std::to_string(d.apiPort) + "/mervabase";
    // Another name for the member just assigned, not a copy.
    const std::string& api = apiBaseUrl;
    // The display name is encoded because it is not ASCII: its four characters are 12 UTF-8 bytes
    // and become 36 characters of percent escapes. The other values are plain letters, digits and
    // dots and go in raw; one containing a space or an ampersand would need encoding too.
    saveUserInfoUrl = api + "/saveUserInfo/?app=" + appNumber + "&app_ename=" + appEname +
                      "&app_cname=" + AppCommentUtil::UrlEncode(appCname) + "&app_version=" + appVersion;
    // This query calls the version version_number, while saveUserInfo above sends the same value
    // as app_version.
    basedataUrl = api + "/basedata/?app=" + appNumber + "&version_number=" + appVersion;
    // From here to cancelAccount the query already holds the app number, so further parameters are
    // joined with an ampersand.
    getGoldcoinRecordUrl = api + "/getGoldcoinRecord/?app=" + appNumber;
    getCashRecordUrl = api + "/getCashRecord/?app=" + appNumber;
    getCashNoticeUrl = api + "/getCashNotice/?app=" + appNumber;
    getFriendIncomeUrl = api + "/getFriendIncome/?app=" + appNumber;
    getFriendRecordUrl = api + "/getFriendRecord/?app=" + appNumber;
    // The path is sent as spelled here and URL paths are case-sensitive, so take the spelling from
    // this list and not from the member names.
    getFriendGoldcoinRecordUrl = api + "/getFriendGoldCoinRecord/?app=" + appNumber;
    cancelAccountUrl = api + "/cancelAccount/?app=" + appNumber;
    // These end at the slash and carry no app number, unlike the addresses above. A query added to
    // one starts with a question mark.
    saveUserLevelUrl = api + "/saveUserLevel/";
    saveUserCataAllPassUrl = api + "/saveUserCataAllPsss/";
    saveUserAllPassUrl = api + "/saveUserAllPsss/";
    saveGoldCoinUrl = api + "/saveGoldCoin/";
    saveSigninUrl = api + "/saveSignin/";
    applyCashUrl = api + "/applyCash/";
    saveInvitationUrl = api + "/saveInvitationV2/";
    saveFeedbackUrl = api + "/saveFeedBack/";
    bindWxUserUrl = api + "/bindWxUser/";

    // No port is appended here, so a host that needs one brings it along.
    const std::string wx = "https://" + d.wxApiHost;
    // Reads the id and secret members, so it must come after their assignment above. WeChat also
    // expects the one-time login code in this request, and that is not known when the address is
    // composed.
    wxAccessTokenUrl = wx + "/sns/oauth2/access_token?appid=" + wxAppId + "&secret=" + wxAppSecret +
                       "&grant_type=authorization_code";
    wxUserInfoUrl = wx + "/sns/userinfo";
}

// Must stay below kDevelopment: objects in one source file are initialised from top to bottom, and
// this constructor copies from it.
Values g_values;

}  // namespace

// Each reference is bound once, to a member that lives as long as the program. Code that reads
// through it after load() sees the composed value, but a copy made earlier keeps the old text, and
// a c_str() pointer taken earlier may no longer be valid.
const std::string& APP_NUMBER = g_values.appNumber;
const std::string& APP_ENAME = g_values.appEname;
const std::string& APP_CNAME = g_values.appCname;
const std::string& APP_TITLE = g_values.appTitle;
const std::string& APP_VERSION = g_values.appVersion;
const std::string& DB_VERSION = g_values.dbVersion;
const std::string& RATE_US_URL = g_values.rateUsUrl;
const std::string& PRIVACY_URL = g_values.privacyUrl;
const std::string& AGREEMENT_URL = g_values.agreementUrl;
const std::string& WX_APP_ID = g_values.wxAppId;
const std::string& WX_APP_SECRET = g_values.wxAppSecret;
const std::string& SHARE_IMAGE_FILE = g_values.shareImageFile;
const std::string& USER_HEAD_IMAGE_FILE = g_values.userHeadImageFile;
const std::string& CAI_LEVEL_IMAGE_DIR = g_values.caiLevelImageDir;
const std::string& PICTURE_BASE_URL = g_values.pictureBaseUrl;
const std::string& RULE_RED_PAPER = g_values.ruleRedPaper;
const std::string& RULE_COIN_CLICK = g_values.ruleCoinClick;
const std::string& RULE_SUCCESS_COIN = g_values.ruleSuccessCoin;
const std::string& RULE_INTERSTITIAL = g_values.ruleInterstitial;
const std::string& RULE_COMMENT = g_values.ruleComment;
const std::string& RULE_ENJOY = g_values.ruleEnjoy;
const std::string& PARAMS_CONFIG_NAME = g_values.paramsConfigName;
const std::string& SIGN_PARAM_NAME = g_values.signParamName;
const std::string& SIGN_KEY = g_values.signKey;
const std::string& API_BASE_URL = g_values.apiBaseUrl;
const std::string& SAVE_USER_INFO_URL = g_values.saveUserInfoUrl;
const std::string& BASEDATA_URL = g_values.basedataUrl;
const std::string& GET_GOLDCOIN_RECORD_URL = g_values.getGoldcoinRecordUrl;
const std::string& GET_CASH_RECORD_URL = g_values.getCashRecordUrl;
const std::string& GET_CASH_NOTICE_URL = g_values.getCashNoticeUrl;
const std::string& GET_FRIEND_INCOME_URL = g_values.getFriendIncomeUrl;
const std::string& GET_FRIEND_RECORD_URL = g_values.getFriendRecordUrl;
const std::string& GET_FRIEND_GOLDCOIN_RECORD_URL = g_values.getFriendGoldcoinRecordUrl;
const std::string& CANCEL_ACCOUNT_URL = g_values.cancelAccountUrl;
const std::string& SAVE_USER_LEVEL_URL = g_values.saveUserLevelUrl;
const std::string& SAVE_USER_CATA_ALL_PASS_URL = g_values.saveUserCataAllPassUrl;
const std::string& SAVE_USER_ALL_PASS_URL = g_values.saveUserAllPassUrl;
const std::string& SAVE_GOLD_COIN_URL = g_values.saveGoldCoinUrl;
const std::string& SAVE_SIGNIN_URL = g_values.saveSigninUrl;
const std::string& APPLY_CASH_URL = g_values.applyCashUrl;
const std::string& SAVE_INVITATION_URL = g_values.saveInvitationUrl;
const std::string& SAVE_FEEDBACK_URL = g_values.saveFeedbackUrl;
const std::string& BIND_WX_USER_URL = g_values.bindWxUserUrl;
const std::string& WX_ACCESS_TOKEN_URL = g_values.wxAccessTokenUrl;
const std::string& WX_USER_INFO_URL = g_values.wxUserInfoUrl;

// Rewrites the shared strings without a lock, so it belongs before other threads start reading
// them.
void AppConstants::load() {
    compose(fromSettings());
}

// Takes the deployment exactly as given. A text field left empty stays empty and does not fall
// back to the development value; that fallback is made in fromSettings().
void AppConstants::compose(const Deployment& deployment) {
    g_values.compose(deployment);
}

AppConstants::Deployment AppConstants::fromSettings() {
    const engine::Settings* settings = engine::Settings::getInstance();
    Deployment d;
    d.serverHost = settings->getString("server_host", kDevelopment.serverHost);
    d.wxApiHost = settings->getString("wx_api_host", kDevelopment.wxApiHost);
    d.wxAppId = settings->getString("wx_app_id", kDevelopment.wxAppId);
    d.wxAppSecret = settings->getString("wx_app_secret", kDevelopment.wxAppSecret);
    d.signKey = settings->getString("sign_key", kDevelopment.signKey);
    d.apiPort = static_cast<int>(settings->getInt("api_port", kDevelopment.apiPort));
    d.picturePort = static_cast<int>(settings->getInt("picture_port", kDevelopment.picturePort));
    d.pagesPort = static_cast<int>(settings->getInt("pages_port", kDevelopment.pagesPort));
    // Without a store page of its own the build rates on the local backend's,
    // which listens with the other pages.
    d.rateUsUrl = settings->getString("rate_us_url", developmentStorePage(d.pagesPort));
    return d;
}
