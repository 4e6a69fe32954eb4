#include "net/PubHttpRequestUtil.h"

#include <algorithm>
#include <climits>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubCommentUtilAdapter.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "net/NetAnswerParser.h"
#include "net/NetInputCheck.h"
#include "net/RequestPairs.h"
#include "ui/common/PubToastUtil.h"

using P = PubUserDefaultUtil;

namespace {

const char* const kTagSaveUserInfo = "saveUserInfo";
const char* const kTagSaveUserLevel = "saveUserLevel";
const char* const kTagBasedata = "basedata";
const char* const kTagGoldcoinRecord = "getGoldcoinRecord";
const char* const kTagExchangeRecord = "getExchangeRecord";
const char* const kTagCashNotice = "getCashNotice";
const char* const kTagFriendIncome = "getFriendIncome";
const char* const kTagFriendRecord = "getFriendRecord";
const char* const kTagFriendRecordNotActive = "getFriendRecordNotActive";
const char* const kTagFriendGoldCoinRecord = "getFriendGoldCoinRecord";
const char* const kTagCancelAccount = "cancelAccount";
const char* const kTagSaveUserCataLevel = "saveUserCataLevel";
const char* const kTagSaveUserCataAllPass = "saveUserCataAllPass";
const char* const kTagSaveUserAllPass = "saveUserAllPass";
const char* const kTagSaveGoldCoin = "saveGoldCoin";
const char* const kTagSaveSignin = "saveSignin";
const char* const kTagApplyCash = "applyCash";
const char* const kTagSaveInvitation = "saveInvitation";
const char* const kTagSaveUserFeedBack = "saveUserFeedBack";
const char* const kTagWxAccessToken = "getWeiXinAccessToken";
const char* const kTagWxUserInfo = "getWeiXinUserInfo";
const char* const kTagWxHeadImage = "createWeiXinUserHeadImage";
const char* const kTagBindWxUser = "bindWxUser";
const char* const kTagLoadNetImage = "loadNetImage";
const char* const kTagLoadNetFile = "loadNetFile";
const char* const kTagSeparator = "#";

const char* const kCoinFailDefault = "金币领取失败，请返回首页重试!";
const char* const kCoinFailPrefix = "金币领取失败：";
const char* const kCoinFailIllegal = "非法";
const char* const kCoinFailCheckClock = "\n请确定手机时间是否正正确?";
const char* const kCodeFail = "fail";
const char* const kCodeSuccess = "success";

const char* const kBindFailed = "绑定失败";
const char* const kBindFailedPrefix = "绑定失败：";
const char* const kBindSucceeded = "绑定成功";
const char* const kWxStatusOk = "ok";
const char* const kWxStatusError = "error";

const char* const kRegisterEvent = "__register";

// Where an answer goes, in the order the tags are tried.
enum class Route {
    Account,
    BaseData,
    GoldcoinRecord,
    ExchangeRecord,
    CoinEvent,
    Verdict,
    WxAccessToken,
    WxUserInfo,
    WxHeadImage,
    NetImage,
    NetFile,
    CashNotice,
    WxBind,
    FriendIncome,
    FriendRecord,
    FriendGoldCoinRecord,
    Dropped,
};

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

Route routeOf(const std::string& tag) {
    if (tag == kTagSaveUserInfo || tag == kTagSaveUserLevel) return Route::Account;
    if (tag == kTagBasedata) return Route::BaseData;
    if (tag == kTagGoldcoinRecord) return Route::GoldcoinRecord;
    if (tag == kTagExchangeRecord) return Route::ExchangeRecord;
    if (tag == kTagSaveGoldCoin) return Route::CoinEvent;
    if (tag == kTagSaveInvitation || tag == kTagApplyCash || tag == kTagSaveUserFeedBack ||
        tag == kTagCancelAccount)
        return Route::Verdict;
    if (tag == kTagWxAccessToken) return Route::WxAccessToken;
    if (tag == kTagWxUserInfo) return Route::WxUserInfo;
    if (tag == kTagWxHeadImage) return Route::WxHeadImage;
    if (contains(tag, kTagLoadNetImage)) return Route::NetImage;
    if (contains(tag, kTagLoadNetFile)) return Route::NetFile;
    if (tag == kTagCashNotice) return Route::CashNotice;
    if (tag == kTagBindWxUser) return Route::WxBind;
    if (tag == kTagFriendIncome) return Route::FriendIncome;
    if (tag == kTagFriendRecord || tag == kTagFriendRecordNotActive) return Route::FriendRecord;
    if (tag == kTagFriendGoldCoinRecord) return Route::FriendGoldCoinRecord;
    return Route::Dropped;
}

// Requests that change what the backend holds (the account with its levels,
// progress, coins, check-in, cash-out, invitation, feedback, cancellation,
// WeChat binding): each must reach it once, so the transport may not resend
// them. The POST requests among them are sent so anyway.
bool isWrite(const std::string& tag) {
    for (const char* write :
         {kTagSaveUserInfo, kTagSaveUserLevel, kTagSaveUserCataLevel, kTagSaveUserCataAllPass, kTagCancelAccount,
          kTagSaveUserAllPass, kTagSaveGoldCoin, kTagSaveSignin, kTagApplyCash, kTagSaveInvitation,
          kTagSaveUserFeedBack, kTagBindWxUser})
        if (tag == write) return true;
    return false;
}

bool isDownload(Route route) {
    return route == Route::WxHeadImage || route == Route::NetImage || route == Route::NetFile;
}

// The values most requests carry, read afresh for each request.
struct Shared {
    std::string uuid = PubCommentUtilAdapter::getOpenUUIDValue();
    int type = AppCommentUtil::getMobileModel();
    int userid = P::getUserID();
    std::string androidid = AppCommentUtil::getAndroidIDValue();
};

// One reading of the device clock and of the stored server offset.
struct Times {
    int64_t device = AppCommentUtil::getCurrentTime() / 1000;
    int offset = P::getSysOffTime();
    int64_t ts = device + offset;
};

// The host's device information as name=value pairs for the account query,
// each name and value percent-encoded where a phone's model name needs it
// ("MI 8", "Android 9", "红米"). What is not pairs, and a pair that would
// speak for the query's own parameters, are left out: they would change
// what the account query says.
std::string deviceInfoPairs() {
    const std::string info = PubCommentUtilAdapter::getDeviceInfo();
    if (info.empty()) return info;
    static const char* const kOwnNames[] = {"app",       "app_ename", "app_cname",  "app_version",
                                            "uuid",      "type",      "jl_levelid", "cai_levelid",
                                            "signature", "androidid", "userid"};
    std::string pairs;
    std::vector<std::string> names;
    if (!NetInputCheck::encodePairText(info, pairs, &names)) {
        engine::logWarn("device information left out of the account request: not name=value pairs");
        return "";
    }
    for (const std::string& name : names)
        for (const char* own : kOwnNames)
            if (name == own) {
                engine::logWarn("device information left out of the account request: it names %s", own);
                return "";
            }
    return pairs;
}

}  // namespace

PubHttpRequestUtil* PubHttpRequestUtil::getInstance() {
    static PubHttpRequestUtil* instance = new PubHttpRequestUtil();
    return instance;
}

// ---- Sending

void PubHttpRequestUtil::send(const std::shared_ptr<engine::HttpRequest>& request, bool immediate,
                              StillWanted wanted, Settle settle, std::optional<int64_t> coinMark) {
    request->setSendOnce(isWrite(request->getTag()));
    request->setResponseCallback(
        [this, wanted = std::move(wanted), settle = std::move(settle), coinMark](
            engine::HttpClient* client, std::shared_ptr<engine::HttpResponse> response) {
            if (wanted && !wanted()) {
                const std::string tag =
                    response && response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
                engine::log("answer to %s dropped: no longer wanted", tag.c_str());
                return;
            }
            if (settle) {
                NetAnswerParser::Verdict verdict;
                if (response && response->isSucceed()) {
                    const std::vector<char>& body = response->getResponseData();
                    verdict = NetAnswerParser::parseVerdict(std::string(body.begin(), body.end()));
                }
                settle(verdict.code, verdict.errMsg);
            }
            answeredCoinMark = coinMark;
            onHttpRequestCompleted(client, std::move(response));
            answeredCoinMark.reset();
        });
    if (immediate)
        engine::HttpClient::getInstance()->sendImmediate(request);
    else
        engine::HttpClient::getInstance()->send(request);
}

void PubHttpRequestUtil::sendGet(const std::string& url, const std::string& tag, bool immediate,
                                 StillWanted wanted, Settle settle, std::optional<int64_t> coinMark) {
    auto request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(tag);
    send(request, immediate, std::move(wanted), std::move(settle), coinMark);
}

void PubHttpRequestUtil::sendPost(const std::string& url, const std::string& body, const std::string& tag,
                                  StillWanted wanted, Settle settle) {
    auto request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    request->setTag(tag);
    send(request, false, std::move(wanted), std::move(settle));
}

// ---- Read requests

void PubHttpRequestUtil::initData() {
    requestData(kTagBasedata, true);
}

void PubHttpRequestUtil::requestData(std::string tag) {
    requestData(std::move(tag), false);
}

void PubHttpRequestUtil::requestData(std::string tag, bool immediate) {
    requestData(std::move(tag), immediate, Settle{});
}

void PubHttpRequestUtil::requestData(std::string tag, bool immediate, Settle settle) {
    const Shared s{};
    std::string url;
    if (tag == kTagSaveUserInfo || tag == kTagSaveUserLevel) {
        RequestPairs q(SAVE_USER_INFO_URL);
        q.signOnly("app", APP_NUMBER)
            .add("uuid", s.uuid, true)
            .add("type", s.type, true)
            .add("jl_levelid", P::getUserJLLevelID())
            .add("cai_levelid", P::getUserCaiLevelID())
            .addRaw(deviceInfoPairs())
            .addSignature()
            .add("androidid", s.androidid)
            .add("userid", s.userid);
        url = q.text();
    } else if (tag == kTagBasedata) {
        RequestPairs q(BASEDATA_URL);
        q.signOnly("app", APP_NUMBER)
            .signOnly("version_number", APP_VERSION)
            .add("uuid", s.uuid, true)
            .add("type", s.type)
            .addSignature()
            .add("androidid", s.androidid)
            .add("userid", s.userid);
        url = q.text();
    } else if (tag == kTagGoldcoinRecord || tag == kTagExchangeRecord) {
        RequestPairs q(tag == kTagGoldcoinRecord ? GET_GOLDCOIN_RECORD_URL : GET_CASH_RECORD_URL);
        q.signOnly("app", APP_NUMBER)
            .add("uuid", s.uuid, true)
            .add("userid", s.userid, true)
            .addSignature()
            .add("androidid", s.androidid);
        url = q.text();
    } else if (tag == kTagCashNotice || tag == kTagFriendIncome || tag == kTagFriendRecord ||
               tag == kTagFriendRecordNotActive || tag == kTagFriendGoldCoinRecord) {
        const std::string* address = &GET_FRIEND_GOLDCOIN_RECORD_URL;
        if (tag == kTagCashNotice) address = &GET_CASH_NOTICE_URL;
        if (tag == kTagFriendIncome) address = &GET_FRIEND_INCOME_URL;
        if (tag == kTagFriendRecord || tag == kTagFriendRecordNotActive) address = &GET_FRIEND_RECORD_URL;
        RequestPairs q(*address);
        q.signOnly("app", APP_NUMBER).add("uuid", s.uuid, true).add("userid", s.userid, true);
        if (tag == kTagFriendRecordNotActive) q.addRaw("&notactive=1");
        q.addSignature();
        url = q.text();
    } else if (tag == kTagCancelAccount) {
        RequestPairs q(CANCEL_ACCOUNT_URL);
        q.signOnly("app", APP_NUMBER)
            .add("uuid", s.uuid, true)
            .add("type", s.type, true)
            .addSignature()
            .add("androidid", s.androidid)
            .add("userid", s.userid);
        url = q.text();
    } else {
        engine::logWarn("no read request is named %s", tag.c_str());
        return;
    }
    // The balance an account answer carries is the backend's as this request
    // reaches it: the queue sends every coin event made before it first.
    std::optional<int64_t> coinMark;
    if (tag == kTagSaveUserInfo || tag == kTagSaveUserLevel) coinMark = P::getCoinChangesMade();
    sendGet(url, tag, immediate, {}, std::move(settle), coinMark);
}

// ---- Level progress

void PubHttpRequestUtil::saveUserLevel() {
    // Queued, not sent at once: its account answer overwrites the balance, so
    // it must not overtake the coin events of the level just passed.
    requestData(kTagSaveUserLevel, false);
}

void PubHttpRequestUtil::saveUserCataLevel(std::string category, int categoryId) {
    const Shared s{};
    RequestPairs q(SAVE_USER_LEVEL_URL + "?app=" + APP_NUMBER);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("level_category", category)
        .add("level_categoryid", categoryId)
        .add("levelid", P::getUserLevelId(category))
        .add("userid", s.userid, true)
        .addSignature();
    sendGet(q.text(), kTagSaveUserCataLevel, false);
}

void PubHttpRequestUtil::saveUserCataAllPass(std::string category, int levelId) {
    const Shared s{};
    RequestPairs q(SAVE_USER_CATA_ALL_PASS_URL + "?app=" + APP_NUMBER);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("level_category", category)
        .add("levelid", levelId)
        .add("userid", s.userid, true)
        .addSignature();
    sendGet(q.text(), kTagSaveUserCataAllPass, false);
}

void PubHttpRequestUtil::saveUserAllPass(int allpassType, int allpassLevelId) {
    const Shared s{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("allpass_type", allpassType)
        .add("allpass_levelid", allpassLevelId)
        .addSignature()
        .add("androidid", s.androidid);
    sendPost(SAVE_USER_ALL_PASS_URL, b.text(), kTagSaveUserAllPass);
}

// ---- Coin events and check-in

void PubHttpRequestUtil::saveGoldCoin(GoldcoinEventInfo info) {
    const Shared s{};
    const Times t{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("goldcoin", info.goldcoin, true)
        .add("levelid", info.levelid, true)
        .add("leveltype", info.leveltype, true)
        .add("event_id", info.event_id, true)
        .add("event_name", info.event_name)
        .add("ts", t.ts, true)
        .addSignature()
        .add("androidid", s.androidid)
        .add("mts", t.device)
        .add("ots", t.offset);
    sendPost(SAVE_GOLD_COIN_URL, b.text(), kTagSaveGoldCoin);
}

void PubHttpRequestUtil::saveSignin(std::string date, int day) {
    const Shared s{};
    const Times t{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("signin_value", day, true)
        .add("last_signin_timer", date, true)
        .add("ts", t.ts, true)
        .addSignature()
        .add("androidid", s.androidid);
    sendPost(SAVE_SIGNIN_URL, b.text(), kTagSaveSignin);
}

// ---- Cash-out, invitation, feedback

void PubHttpRequestUtil::applyCash(CashInfo tier, Settle settle) {
    const Shared s{};
    const Times t{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("uuid", s.uuid, true)
        .add("wx_unionid", P::getUserWxUnionid(), true)
        .add("wx_openid", P::getUserWxOpenid(), true)
        .add("wx_nickname", P::getUserWxNickName())
        .add("app", APP_NUMBER, true)
        .add("cash_config_id", tier.id)
        .add("price", tier.price, true)
        .add("price_name", tier.price_name)
        .add("price_descr", tier.price_descr)
        .add("goldcoin", tier.goldcoin)
        .add("is_new", tier.is_new, true)
        .add("ts", t.ts, true)
        .addRaw("&is_income=1")
        .addSignature()
        .add("androidid", s.androidid)
        .add("mts", t.device)
        .add("ots", t.offset);
    sendPost(APPLY_CASH_URL, b.text(), kTagApplyCash, {}, std::move(settle));
}

void PubHttpRequestUtil::saveInvitation(std::string code) {
    const Shared s{};
    const Times t{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("invitation_code", code, true)
        .add("ts", t.ts, true)
        .addSignature()
        .add("androidid", s.androidid)
        .add("mts", t.device)
        .add("ots", t.offset);
    sendPost(SAVE_INVITATION_URL, b.text(), kTagSaveInvitation);
}

void PubHttpRequestUtil::saveUserFeedBack(std::string title, std::string context) {
    const Shared s{};
    const Times t{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("title", title)
        .add("context", context)
        .add("ts", t.ts, true)
        .addSignature()
        .add("androidid", s.androidid);
    sendPost(SAVE_FEEDBACK_URL, b.text(), kTagSaveUserFeedBack);
}

// ---- WeChat login

PubHttpRequestUtil::StillWanted PubHttpRequestUtil::ofThisWxLogin() const {
    return [this, login = wxLogin] { return login == wxLogin; };
}

// The token's and the profile's addresses carry the application secret and
// the access token: they are never logged.
void PubHttpRequestUtil::getWeiXinAccessToken(std::string code) {
    ++wxLogin;
    wxProfile.reset();
    // The code comes from the host: encoded, it cannot add parameters of its own.
    sendGet(WX_ACCESS_TOKEN_URL + "&code=" + AppCommentUtil::UrlEncode(code), kTagWxAccessToken, true,
            ofThisWxLogin());
}

void PubHttpRequestUtil::getWeiXinUserInfo(std::string accessToken, std::string openid) {
    sendGet(WX_USER_INFO_URL + "?access_token=" + AppCommentUtil::UrlEncode(accessToken) +
                "&openid=" + AppCommentUtil::UrlEncode(openid),
            kTagWxUserInfo, true, ofThisWxLogin());
}

void PubHttpRequestUtil::bindWxUser(WxUserInfo info) {
    const Shared s{};
    RequestPairs b;
    b.add("userid", s.userid, true)
        .add("app", APP_NUMBER, true)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("wx_openid", info.openid, true)
        .add("wx_nickname", info.nickname)
        .add("wx_avatarurl", info.headimgurl)
        .add("wx_gender", info.sex)
        .add("wx_country", info.country)
        .add("wx_province", info.province)
        .add("wx_city", info.city)
        .add("wx_unionid", info.unionid, true)
        .add("check", "1")
        .addSignature()
        .add("androidid", s.androidid);
    wxProfile = std::move(info);
    sendPost(BIND_WX_USER_URL, b.text(), kTagBindWxUser, ofThisWxLogin());
}

void PubHttpRequestUtil::createWeiXinUserHeadImage(std::string url) {
    if (url.empty()) return;
    if (!NetInputCheck::isWebUrl(url)) {
        engine::logWarn("WeChat head image not fetched: not an http(s) address");
        return;
    }
    // Only the picture of the identity still stored is kept: a later login
    // may have replaced it while this one was on its way.
    sendGet(url, kTagWxHeadImage, true, [url] { return url == P::getUserWxAvatarurl(); });
}

void PubHttpRequestUtil::wxLoginFailed(const std::string& toast) {
    PubToastUtil::showToast(toast);
    PubWXLoginAdapter::getInstance()->managerDidRecvUserInfoResponse(kWxStatusError);
}

void PubHttpRequestUtil::wxAccessTokenDataParse(std::string body) {
    NetAnswerParser::WxAccessToken token = NetAnswerParser::parseWxAccessToken(body);
    if (token.access_token.empty() || token.openid.empty()) {
        wxLoginFailed(kBindFailed);
        return;
    }
    getWeiXinUserInfo(std::move(token.access_token), std::move(token.openid));
}

void PubHttpRequestUtil::wxUserInfoDataParse(std::string body) {
    WxUserInfo info = NetAnswerParser::parseWxUserInfo(body);
    if (info.openid.empty()) {
        wxLoginFailed(kBindFailed);
        return;
    }
    bindWxUser(std::move(info));
}

void PubHttpRequestUtil::wxUserBindDataParse(std::string body) {
    if (!wxProfile) {
        engine::logWarn("binding answer dropped: no WeChat binding is under way");
        return;
    }
    const WxUserInfo profile = std::move(*wxProfile);
    wxProfile.reset();
    const NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(body);
    if (verdict.code == kCodeFail) {
        P::setUserWxOpenid("");
        P::setUserWxNickName("");
        P::setUserWxAvatarurl("");
        P::setUserWxUnionid("");
        wxLoginFailed(verdict.errMsg.empty() ? std::string(kBindFailed) : kBindFailedPrefix + verdict.errMsg);
        return;
    }
    // Only a binding the backend confirms is one: an error page or an
    // unknown answer leaves the earlier login as it was.
    if (verdict.code != kCodeSuccess) {
        engine::logWarn("WeChat binding not confirmed: answer code \"%s\"", verdict.code.c_str());
        wxLoginFailed(kBindFailed);
        return;
    }
    P::setUserWxOpenid(profile.openid);
    P::setUserWxNickName(profile.nickname);
    P::setUserWxAvatarurl(profile.headimgurl);
    P::setUserWxUnionid(profile.unionid);
    createWeiXinUserHeadImage(P::getUserWxAvatarurl());
    P::setUserWxLogin(true);
    PubToastUtil::showToast(kBindSucceeded);
    PubWXLoginAdapter::getInstance()->managerDidRecvUserInfoResponse(kWxStatusOk);
}

// ---- Downloads

void PubHttpRequestUtil::loadNetImage(std::string url, int userId, long index) {
    if (url.empty()) return;
    // The address comes from an answer: nothing but the web is fetched.
    if (!NetInputCheck::isWebUrl(url)) {
        engine::logWarn("head image of user %d not fetched: not an http(s) address", userId);
        return;
    }
    sendGet(url,
            std::string(kTagLoadNetImage) + kTagSeparator + std::to_string(userId) + kTagSeparator +
                std::to_string(index),
            true);
}

void PubHttpRequestUtil::loadNetFile(std::string baseUrl, std::string folder, std::string file) {
    const std::string url = baseUrl + folder + file;
    if (url.empty()) return;
    if (!NetInputCheck::isSafeMediaPath(folder, file)) {
        engine::logWarn("download refused: %s%s would leave the writable folder", folder.c_str(),
                        file.c_str());
        // Told as a failed download is, on a later frame rather than inside the caller.
        static unsigned refused = 0;
        engine::Director::getInstance()->getScheduler()->scheduleOnce(
            [this, folder, file](float) { tellFileLoaded(folder, file); }, this,
            "refusedFileLoad" + std::to_string(++refused), 0);
        return;
    }
    sendGet(url, std::string(kTagLoadNetFile) + kTagSeparator + folder + kTagSeparator + file, true);
}

// ---- Answers

void PubHttpRequestUtil::onHttpRequestCompleted(engine::HttpClient* /*client*/,
                                                std::shared_ptr<engine::HttpResponse> response) {
    if (!response) return;
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : std::string();
    const long status = response->getResponseCode();
    bool received = response->isSucceed();
    // An error page is no picture: a download counts only with a 2xx status.
    if (received && isDownload(routeOf(tag)) && (status < 200 || status > 299)) {
        engine::logWarn("download %s answered with HTTP status %ld", tag.c_str(), status);
        received = false;
    }
    if (received)
        jsonDataParse(tag, response->getResponseData());
    else
        transferFailed(tag);
}

void PubHttpRequestUtil::transferFailed(const std::string& tag) {
    // A lost binding binds nothing here: its profile is not kept for a later answer.
    if (tag == kTagBindWxUser) wxProfile.reset();
    if (contains(tag, kTagLoadNetFile)) {
        std::vector<std::string> parts = AppCommentUtil::splitStr(tag, kTagSeparator);
        if (parts.size() == 3) tellFileLoaded(parts[1], parts[2]);
        return;
    }
    // The screens waiting for a write's verdict show the busy message on an
    // empty code and can end their waiting.
    if (routeOf(tag) == Route::Verdict && delegate) delegate->dataRequestCompleted(tag, "", "");
}

void PubHttpRequestUtil::jsonDataParse(std::string tag, const std::vector<char>& body) {
    const Route route = routeOf(tag);
    if (isDownload(route)) {
        if (route == Route::NetFile)
            storeNetFile(tag, body);
        else
            storeHeadImage(tag, body);
        return;
    }
    std::string text(body.begin(), body.end());
    switch (route) {
        case Route::Account:
            userInfoDataParse(std::move(text));
            if (tag == kTagSaveUserInfo && delegate) delegate->dataRequestCompleted(tag);
            break;
        case Route::BaseData:
            baseDataParse(std::move(text));
            break;
        case Route::GoldcoinRecord:
            goldcoinRecordDataParse(std::move(text));
            break;
        case Route::ExchangeRecord:
            ExchangeRecordDataParse(std::move(text));
            break;
        case Route::CoinEvent:
            coinEventAnswered(std::move(text));
            break;
        case Route::Verdict: {
            NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(std::move(text));
            if (delegate) delegate->dataRequestCompleted(tag, verdict.code, verdict.errMsg);
            break;
        }
        case Route::CashNotice:
            cashNoticeRecordDataParse(std::move(text));
            break;
        case Route::FriendIncome:
            friendIncomeDataParse(std::move(text));
            break;
        case Route::FriendRecord:
            friendRecordDataParse(std::move(text), tag);
            break;
        case Route::FriendGoldCoinRecord:
            friendGoldCoinRecordDataParse(std::move(text));
            break;
        case Route::WxAccessToken:
            wxAccessTokenDataParse(text);
            break;
        case Route::WxUserInfo:
            wxUserInfoDataParse(text);
            break;
        case Route::WxBind:
            wxUserBindDataParse(text);
            break;
        case Route::WxHeadImage:
        case Route::NetImage:
        case Route::NetFile:
        case Route::Dropped:
            break;
    }
}

void PubHttpRequestUtil::coinEventAnswered(std::string text) {
    NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(std::move(text));
    if (verdict.code != kCodeFail) return;
    std::string message;
    if (verdict.errMsg.empty())
        message = kCoinFailDefault;
    else if (contains(verdict.errMsg, kCoinFailIllegal))
        message = kCoinFailPrefix + verdict.errMsg + kCoinFailCheckClock;
    else
        message = kCoinFailPrefix + verdict.errMsg;
    PubToastUtil::showToast(message, true);
}

void PubHttpRequestUtil::storeHeadImage(const std::string& tag, const std::vector<char>& body) {
    auto* files = engine::FileUtils::getInstance();
    if (tag == kTagWxHeadImage) {
        if (!files->writeDataToFile(body, files->getWritablePath() + USER_HEAD_IMAGE_FILE))
            engine::logWarn("could not store %s", USER_HEAD_IMAGE_FILE.c_str());
        PubWXLoginAdapter::getInstance()->managerDidRecvUserImageResponse();
        return;
    }
    std::vector<std::string> parts = AppCommentUtil::splitStr(tag, kTagSeparator);
    if (parts.size() != 3) return;
    const std::string name = parts[1] + ".jpg";
    if (!NetInputCheck::isSafeMediaPath("", name)) {
        engine::logWarn("head image refused: %s would leave the writable folder", name.c_str());
        return;
    }
    // Written whole or not at all: a cut transfer never replaces the picture.
    if (!files->writeDataToFile(body, files->getWritablePath() + name))
        engine::logWarn("could not store the head image %s", name.c_str());
    if (delegate) delegate->dataRequestCompletedForImageLoad(AppCommentUtil::leadingInt(parts[2]));
}

void PubHttpRequestUtil::storeNetFile(const std::string& tag, const std::vector<char>& body) {
    std::vector<std::string> parts = AppCommentUtil::splitStr(tag, kTagSeparator);
    if (parts.size() != 3) return;
    const std::string& folder = parts[1];
    const std::string& file = parts[2];
    auto* files = engine::FileUtils::getInstance();
    if (NetInputCheck::isSafeMediaPath(folder, file)) {
        const std::string folderPath = files->getWritablePath() + folder;
        if (!files->isFileExist(folderPath)) files->createDirectory(folderPath);
        if (!files->writeDataToFile(body, folderPath + file))
            engine::logWarn("could not store %s%s", folder.c_str(), file.c_str());
    } else {
        engine::logWarn("download refused: %s%s would leave the writable folder", folder.c_str(),
                        file.c_str());
    }
    tellFileLoaded(folder, file);
}

void PubHttpRequestUtil::tellFileLoaded(const std::string& folder, const std::string& file) {
    if (fileLoadDelegate) fileLoadDelegate->dataRequestCompletedForFileLoad(folder, file);
}

// ---- Parsers

void PubHttpRequestUtil::userInfoDataParse(std::string body) {
    NetAnswerParser::Account a;
    if (!NetAnswerParser::parseAccount(std::move(body), a)) return;
    if (a.goldcoin) {
        // Credits and spends made while the request was out are not in the
        // backend's figure yet: their own coin events reach it after.
        int64_t coins = *a.goldcoin;
        if (answeredCoinMark) coins += P::getCoinChangesMade() - *answeredCoinMark;
        P::setUserGoldCoin(static_cast<int>(std::clamp<int64_t>(coins, INT_MIN, INT_MAX)));
    }
    if (a.systime) {
        const int64_t deviceSeconds = AppCommentUtil::getCurrentTime() / 1000;
        const int64_t offset = *a.systime - deviceSeconds;
        if (offset >= INT_MIN && offset <= INT_MAX)
            P::setSysOffTime(static_cast<int>(offset));
        else
            engine::logWarn("server clock %lld s off the device's: offset not stored",
                            static_cast<long long>(offset));
    }
    if (a.userid) P::setUserID(*a.userid);
    if (a.isnew && *a.isnew == 1) {
        engine::Analytics::event(kRegisterEvent, {{"userid", "userid-" + std::to_string(P::getUserID())}});
    }
    // Idiom levels only ever go up.
    if (a.jllevleid && *a.jllevleid > P::getUserJLLevelID()) P::setUserJLLevelID(*a.jllevleid);
    if (a.cailevleid && *a.cailevleid > P::getUserCaiLevelID()) P::setUserCaiLevelID(*a.cailevleid);
    if (a.jl_is_allpass) P::setUserJLIsAllpass(*a.jl_is_allpass);
    if (a.cai_is_allpass) P::setUserCaiIsAllpass(*a.cai_is_allpass);
    if (a.jl_levelid_max) P::setUserJLLevelIDMax(*a.jl_levelid_max);
    if (a.cai_levelid_max) P::setUserCaiLevelIDMax(*a.cai_levelid_max);
    if (a.invitation_code) P::setUserInvitationCode(*a.invitation_code);
    if (a.wxopenid) P::setUserWxOpenid(*a.wxopenid);
    if (a.wxunionid) P::setUserWxUnionid(*a.wxunionid);
    if (a.wxavatarurl) P::setUserWxAvatarurl(*a.wxavatarurl);
    if (a.wxnickname) P::setUserWxNickName(*a.wxnickname);
}

void PubHttpRequestUtil::baseDataParse(std::string body) {
    NetAnswerParser::BaseData data = NetAnswerParser::parseBaseData(std::move(body));
    // Stored whole or not at all: a tier id or a type sent as text would
    // otherwise lose tiers or switch cash mode off until the next answer.
    if (!data.wellFormed) {
        engine::logWarn("base data refused: a list holds an element that is not its record; tables kept");
        return;
    }
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    db->beginBatchBaseData();
    if (data.appConfig) {
        db->deleteAppConfigData();
        db->addAppConfigList(std::move(*data.appConfig));
    }
    if (data.cashConfig) {
        db->deleteCashConfigData();
        db->addCashConfigList(std::move(*data.cashConfig));
    }
    if (data.gradeConfig) {
        db->deleteGradeConfigData();
        db->addGradeConfigList(std::move(*data.gradeConfig));
    }
    if (data.honorConfig) {
        db->deleteHonorConfigData();
        db->addHonorConfigList(std::move(*data.honorConfig));
    }
    if (data.tasksConfig) {
        db->deleteTasksConfigData();
        db->addTasksConfigList(std::move(*data.tasksConfig));
    }
    if (data.friendConfig) {
        db->deleteFriendConfigData();
        db->addFriendConfigInfo(std::move(*data.friendConfig));
    }
    if (!db->endBatchBaseData()) {
        engine::logWarn("base data not stored: the tables keep what they held");
        return;
    }
    // The price marks and quiz levels belong to the same answer: kept only with its tables.
    if (data.cashPrices) {
        for (int price : *data.cashPrices) {
            if (price >= 1) P::setHaveCashNewWithPrice(price, true);
        }
    }
    if (data.userLevels) {
        for (const auto& [category, level] : *data.userLevels) {
            if (level >= 1 && !category.empty()) P::setUserLevelId(category, level);
        }
    }
}

void PubHttpRequestUtil::goldcoinRecordDataParse(std::string body) {
    GoldcoinEventList list = NetAnswerParser::parseGoldcoinEventList(std::move(body));
    if (delegate) delegate->dataRequestCompletedForGoldcoinRecord(std::move(list));
}

void PubHttpRequestUtil::ExchangeRecordDataParse(std::string body) {
    CashEventList list = NetAnswerParser::parseCashEventList(std::move(body));
    if (delegate) delegate->dataRequestCompletedForCashEventRecord(std::move(list));
}

void PubHttpRequestUtil::cashNoticeRecordDataParse(std::string body) {
    NoticeList list;
    if (NetAnswerParser::parseNoticeList(std::move(body), list) && delegate)
        delegate->dataRequestCompletedForNoticeRecord(std::move(list));
}

void PubHttpRequestUtil::friendIncomeDataParse(std::string body) {
    FriendIncome income = NetAnswerParser::parseFriendIncome(std::move(body));
    if (delegate) delegate->dataRequestCompletedForFriendIncome(income);
}

void PubHttpRequestUtil::friendRecordDataParse(std::string body, std::string tag) {
    FriendList list = NetAnswerParser::parseFriendList(std::move(body));
    list.tag = std::move(tag);
    if (delegate) delegate->dataRequestCompletedForFriendList(std::move(list));
}

void PubHttpRequestUtil::friendGoldCoinRecordDataParse(std::string body) {
    FriendGoldcoinEventList list;
    if (NetAnswerParser::parseFriendGoldcoinEventList(std::move(body), list) && delegate)
        delegate->dataRequestCompletedForFriendGoldcoinEventList(std::move(list));
}
