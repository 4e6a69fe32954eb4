#include "net/BackendRequests.h"

#include <vector>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubCommentUtilAdapter.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Log.h"
#include "net/NetInputCheck.h"
#include "net/RequestPairs.h"

using P = PubUserDefaultUtil;

namespace {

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

// ---- Read queries

std::string BackendRequests::accountQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("jl_levelid", P::getUserJLLevelID())
        .add("cai_levelid", P::getUserCaiLevelID())
        .addRaw(deviceInfoPairs())
        .addSignature()
        .add("androidid", s.androidid)
        .add("userid", s.userid);
    return q.text();
}

std::string BackendRequests::baseDataQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER)
        .signOnly("version_number", APP_VERSION)
        .add("uuid", s.uuid, true)
        .add("type", s.type)
        .addSignature()
        .add("androidid", s.androidid)
        .add("userid", s.userid);
    return q.text();
}

std::string BackendRequests::recordQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("userid", s.userid, true)
        .addSignature()
        .add("androidid", s.androidid);
    return q.text();
}

std::string BackendRequests::listQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER).add("uuid", s.uuid, true).add("userid", s.userid, true).addSignature();
    return q.text();
}

std::string BackendRequests::notActiveListQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("userid", s.userid, true)
        .addRaw("&notactive=1")
        .addSignature();
    return q.text();
}

std::string BackendRequests::cancelQuery(const std::string& address) {
    const Shared s{};
    RequestPairs q(address);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .addSignature()
        .add("androidid", s.androidid)
        .add("userid", s.userid);
    return q.text();
}

// ---- Level progress

std::string BackendRequests::cataLevelQuery(const std::string& address, const std::string& category,
                                            int categoryId) {
    const Shared s{};
    RequestPairs q(address + "?app=" + APP_NUMBER);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("level_category", category)
        .add("level_categoryid", categoryId)
        .add("levelid", P::getUserLevelId(category))
        .add("userid", s.userid, true)
        .addSignature();
    return q.text();
}

std::string BackendRequests::cataAllPassQuery(const std::string& address, const std::string& category,
                                              int levelId) {
    const Shared s{};
    RequestPairs q(address + "?app=" + APP_NUMBER);
    q.signOnly("app", APP_NUMBER)
        .add("uuid", s.uuid, true)
        .add("type", s.type, true)
        .add("level_category", category)
        .add("levelid", levelId)
        .add("userid", s.userid, true)
        .addSignature();
    return q.text();
}

std::string BackendRequests::allPassBody(int allpassType, int allpassLevelId) {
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
    return b.text();
}

// ---- Coin events and check-in

std::string BackendRequests::goldCoinBody(const GoldcoinEventInfo& info) {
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
    return b.text();
}

std::string BackendRequests::signinBody(const std::string& date, int day) {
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
    return b.text();
}

// ---- Cash-out, invitation, feedback

std::string BackendRequests::applyCashBody(const CashInfo& tier) {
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
    return b.text();
}

std::string BackendRequests::invitationBody(const std::string& code) {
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
    return b.text();
}

std::string BackendRequests::feedBackBody(const std::string& title, const std::string& context) {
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
    return b.text();
}

// ---- WeChat chain

std::string BackendRequests::wxAccessTokenUrl(const std::string& address, const std::string& code) {
    // The code comes from the host: encoded, it cannot add parameters of its own.
    return address + "&code=" + AppCommentUtil::UrlEncode(code);
}

std::string BackendRequests::wxUserInfoUrl(const std::string& address, const std::string& accessToken,
                                           const std::string& openid) {
    return address + "?access_token=" + AppCommentUtil::UrlEncode(accessToken) +
           "&openid=" + AppCommentUtil::UrlEncode(openid);
}

std::string BackendRequests::bindWxUserBody(const WxUserInfo& info) {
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
    return b.text();
}
