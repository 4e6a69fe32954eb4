/*
 * Turns a path word and its parsed parameters into a JSON answer. A static table maps each word to
 * its signed names, its handler and whether an account is needed; handle runs signature check, app
 * number check, clock note and account lookup in that order, then calls the handler through a
 * member pointer. Handlers parse their fields, leave the game rules to GameStore and shape the
 * result with JsonWriter. A refusal is normally HTTP 200 with code "fail" in the body; just an
 * unknown word (404) and a failed signature check (403) change the status. Nothing about a request
 * is kept here between calls.
 */
#include "GameApi.h"

#include <cstdlib>

#include "BaseData.h"
#include "FormParams.h"
#include "GameStore.h"
#include "JsonWriter.h"
#include "RequestSignature.h"
#include "ServerClock.h"
#include "ServerLog.h"
#include "WeChatService.h"

namespace devserver {

namespace {

// Compared as text with the undecoded parameter, so "0501" does not match.
constexpr const char* kAppNumber = "501";
// Caps the coin, cash and friend coin lists. The friend list has no cap, and the notice ticker
// asks for 20.
constexpr int kListLimit = 100;
// Request time stamps further off than this are logged, never refused: the
// desktop's clock is whatever it is.
constexpr int64_t kClockSkewNote = 300;

// Opens the answer object with the success code; the caller adds its fields.
JsonWriter& beginSuccess(JsonWriter& json) {
    // Returns the writer it was given with the object still open, so each caller has to close it
    // with its own endObject before taking the text.
    return json.beginObject().field("code", "success").field("errMsg", "");
}

// Takes the text as it stands, so the outermost object must be closed before this call.
ApiAnswer answered(const JsonWriter& json) {
    return {200, json.text(), "success"};
}

ApiAnswer success() {
    JsonWriter json;
    beginSuccess(json).endObject();
    return answered(json);
}

// The message goes both to the player, as errMsg, and into the outcome for the request log. The
// status stays 200 unless the caller names another.
ApiAnswer fail(const std::string& message, int status = 200) {
    JsonWriter json;
    json.beginObject().field("code", "fail").field("errMsg", message).endObject();
    return {status, json.text(), "fail: " + message};
}

// Bridges a store verdict to an answer, for the writes that have nothing to report beyond success
// or a reason for refusal.
ApiAnswer verdict(const Outcome& outcome) {
    return outcome.ok ? success() : fail(outcome.errMsg);
}

// "张三" becomes "张**": the ticker shows who, roughly.
std::string masked(const std::string& name) {
    // A player without a nickname still gets a readable notice instead of two bare stars.
    if (name.empty()) return "用户**";
    // Keeps one whole UTF-8 character: after the first byte it takes every continuation byte
    // (binary 10xxxxxx). "张三" is six bytes; n runs from 1 to 3 and stops at the lead byte of the
    // second character. Cutting at a fixed byte would leave broken text in the JSON.
    size_t n = 1;
    while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xc0) == 0x80) ++n;
    return name.substr(0, n) + "**";
}

// Presence decides, not content: with "mobile_type=&model=X" the empty mobile_type wins and model
// is not looked at. The value comes back decoded, and empty when none of the names was sent.
std::string firstOf(const FormParams& p, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (p.has(name)) return p.value(name);
    return "";
}

}  // namespace

// Keeps references to the four services, so they must outlive this object; the key alone is held
// by value. The head image base stays empty until setHeadImageBase is called.
GameApi::GameApi(GameStore& store, const BaseData& baseData, WeChatService& weChat, const ServerClock& clock,
                 std::string signKey)
    : store_(store), baseData_(baseData), weChat_(weChat), clock_(clock), signKey_(std::move(signKey)) {}

// Built once, on the first call, and shared by all requests. Each listed name must be present in a
// request, so adding one here makes requests without it fail with 403. saveUserInfo and basedata
// pass false because they may come before an account exists; the other entries leave needsAccount
// at its default of true.
const std::map<std::string, GameApi::Operation>& GameApi::operations() {
    static const std::map<std::string, Operation> ops = {
        {"saveUserInfo", {{"app", "type", "uuid"}, &GameApi::saveUserInfo, false}},
        {"basedata", {{"app", "uuid", "version_number"}, &GameApi::basedata, false}},
        {"saveUserLevel", {{"app", "type", "userid", "uuid"}, &GameApi::saveUserLevel}},
        {"saveUserCataAllPsss", {{"app", "type", "userid", "uuid"}, &GameApi::saveUserCataAllPsss}},
        {"saveUserAllPsss", {{"app", "type", "userid", "uuid"}, &GameApi::saveUserAllPsss}},
        {"saveGoldCoin",
         {{"app", "event_id", "goldcoin", "levelid", "leveltype", "ts", "userid", "uuid"},
          &GameApi::saveGoldCoin}},
        {"saveSignin",
         {{"app", "last_signin_timer", "signin_value", "ts", "type", "userid", "uuid"},
          &GameApi::saveSignin}},
        {"applyCash",
         {{"app", "is_new", "price", "ts", "userid", "uuid", "wx_openid", "wx_unionid"},
          &GameApi::applyCash}},
        {"saveInvitationV2",
         {{"app", "invitation_code", "ts", "type", "userid", "uuid"}, &GameApi::saveInvitationV2}},
        {"saveFeedBack", {{"app", "ts", "type", "userid", "uuid"}, &GameApi::saveFeedBack}},
        {"cancelAccount", {{"app", "type", "uuid"}, &GameApi::cancelAccount}},
        {"getGoldcoinRecord", {{"app", "userid", "uuid"}, &GameApi::getGoldcoinRecord}},
        {"getCashRecord", {{"app", "userid", "uuid"}, &GameApi::getCashRecord}},
        {"getCashNotice", {{"app", "userid", "uuid"}, &GameApi::getCashNotice}},
        {"getFriendIncome", {{"app", "userid", "uuid"}, &GameApi::getFriendIncome}},
        {"getFriendRecord", {{"app", "userid", "uuid"}, &GameApi::getFriendRecord}},
        {"getFriendGoldCoinRecord", {{"app", "userid", "uuid"}, &GameApi::getFriendGoldCoinRecord}},
        {"bindWxUser", {{"app", "type", "userid", "uuid", "wx_openid", "wx_unionid"}, &GameApi::bindWxUser}},
    };
    return ops;
}

// The pointer leads into the static table, so it stays valid for the rest of the program and must
// not be freed. An unknown word gives null.
const std::vector<std::string>* GameApi::signedNames(const std::string& word) {
    auto it = operations().find(word);
    return it == operations().end() ? nullptr : &it->second.signedNames;
}

// Builds the signed subset twice, once as the values travelled and once decoded, and accepts a
// signature that matches either. On false, problem holds the message that handle sends to the
// client.
bool GameApi::checkSignature(const Operation& op, const FormParams& params, std::string& problem) const {
    // A signature that was sent but is empty counts as missing.
    if (!params.has("signature") || params.raw("signature").empty()) {
        problem = "缺少签名参数";
        return false;
    }
    std::map<std::string, std::string> raw, decoded;
    for (const auto& name : op.signedNames) {
        // Tests presence alone: a name sent with an empty value goes on and is signed as empty
        // text. Checking the content is left to the handlers.
        if (!params.has(name)) {
            problem = "缺少参数：" + name;
            return false;
        }
        raw[name] = params.raw(name);
        decoded[name] = params.value(name);
    }
    // The game signs the values it sends unencoded; a client that encodes them
    // anyway signs what they decode to.
    std::string given = params.raw("signature");
    // For a value sent as "%E5%BC%A0", the first try signs those nine characters and the second
    // signs "张". For plain digits both maps are equal, so the second try changes nothing.
    if (RequestSignature::sameSignature(RequestSignature::sign(raw, signKey_), given) ||
        RequestSignature::sameSignature(RequestSignature::sign(decoded, signKey_), given))
        return true;
    problem = "签名校验失败";
    return false;
}

// The single entry point for a request. The order of the checks matters: the table entry supplies
// the names to sign, and the store is not touched until the signature and the app number have
// passed.
ApiAnswer GameApi::handle(const std::string& word, const FormParams& params, const std::string& remoteAddr) {
    auto it = operations().find(word);
    if (it == operations().end()) return fail("未知接口", 404);
    std::string problem;
    if (!checkSignature(it->second, params, problem)) return fail(problem, 403);
    // Each operation lists "app" among its signed names, so the parameter is known to be present
    // by now.
    if (params.raw("app") != kAppNumber) return fail("应用编号错误");
    if (params.has("ts")) {
        // Text that is not a number reads as 0, which shows up as a skew of the whole clock and is
        // logged like any other. A skew of 300 seconds stays quiet, 301 is noted.
        long long ts = std::strtoll(params.raw("ts").c_str(), nullptr, 10);
        long long skew = ts - clock_.now();
        if (skew > kClockSkewNote || skew < -kClockSkewNote)
            ServerLog::line(word + ": request clock " + std::to_string(skew) + " s off the server's");
    }
    Account account;
    ApiAnswer refusal;
    // Operations that need no account skip the lookup and hand their handler the default Account.
    // The others can rely on a row that was active at this moment.
    if (it->second.needsAccount && !accountOf(params, account, refusal)) return refusal;
    // The account is a snapshot taken before the handler runs. Store methods that change coins
    // therefore read the balance again under their own lock instead of using account.goldcoin.
    return (this->*(it->second.handler))(params, account, remoteAddr);
}

// Resolves the player by uuid and fills refusal when it returns false; out is meant for use only
// after true.
bool GameApi::accountOf(const FormParams& params, Account& out, ApiAnswer& refusal) {
    // The uuid is taken undecoded, just as saveUserInfo stores it. Decoding on one side alone
    // would make a uuid with a percent sign impossible to find.
    if (!store_.findAccount(params.raw("uuid"), out)) {
        refusal = fail("用户不存在，请重新进入游戏");
        return false;
    }
    int32_t userid = 0;
    // The user id is a cross-check, not the key. For account 10001 a userid of 0 or one that does
    // not parse passes, while 10002 is refused, for instance when the device still holds the id of
    // a cancelled account.
    if (params.has("userid") && params.intValue("userid", userid) && userid != 0 && userid != out.userid) {
        refusal = fail("用户信息不匹配，请重新进入游戏");
        return false;
    }
    return true;
}

// Without an avatar, user 10001 gets the base followed by "10001.png". The base has to end in a
// slash, since none is added here.
std::string GameApi::headImageOf(int64_t userid, const std::string& avatar) const {
    return avatar.empty() ? headImageBase_ + std::to_string(userid) + ".png" : avatar;
}

// Opens or refreshes the account of a device. The Account argument is the empty one from handle,
// so everything in the answer comes from the account that registerDevice fills.
ApiAnswer GameApi::saveUserInfo(const FormParams& p, const Account&, const std::string& remote) {
    DeviceVisit visit;
    visit.uuid = p.raw("uuid");
    // The signature check proves that uuid was sent, not that it has content. It must not be empty
    // further on, because the store's account lookup treats empty text as a search by number.
    if (visit.uuid.empty()) return fail("缺少设备标识");
    visit.androidid = p.value("androidid");
    // The results of both calls are ignored on purpose: progress is optional here, and
    // registerDevice takes a level only if it is above the stored one.
    p.intValue("jl_levelid", visit.jl_levelid);
    p.intValue("cai_levelid", visit.cai_levelid);
    visit.app_version = p.value("app_version");
    visit.mobile_type = firstOf(p, {"mobile_type", "model", "device_model"});
    // The address is the one handed to handle, not a request parameter.
    visit.ip = remote;

    Account account;
    bool created = false;
    // False means a database step failed, so account and created must not be used after it.
    if (!store_.registerDevice(visit, account, created)) return fail("服务器繁忙，请稍后再试");
    if (created) ServerLog::line("new account " + std::to_string(account.userid));

    JsonWriter json;
    beginSuccess(json);
    json.key("userinfo").beginObject();
    // Spellings such as "jllevleid" are part of the wire format, and changing one changes what the
    // client finds. isnew is 1 only in the answer to the visit that created the account.
    json.field("goldcoin", account.goldcoin)
        .field("systime", clock_.now())
        .field("userid", account.userid)
        .field("isnew", created ? 1 : 0)
        .field("jllevleid", account.jl_levelid)
        .field("cailevleid", account.cai_levelid)
        .field("jl_is_allpass", account.jl_is_allpass)
        .field("cai_is_allpass", account.cai_is_allpass)
        .field("jl_levelid_max", account.jl_levelid_max)
        .field("cai_levelid_max", account.cai_levelid_max)
        .field("invitation_code", account.invitation_code)
        .field("wxopenid", account.wx_openid)
        .field("wxunionid", account.wx_unionid)
        .field("wxavatarurl", account.wx_avatarurl)
        .field("wxnickname", account.wx_nickname);
    // The first endObject closes userinfo, the second the answer itself.
    json.endObject().endObject();
    return answered(json);
}

// Looks the account up itself, since handle passes an empty one for this operation.
ApiAnswer GameApi::basedata(const FormParams& p, const Account&, const std::string&) {
    // Base data goes out before the first account answer, so a device without
    // an account yet simply gets no lists of its own.
    Account account;
    std::vector<int32_t> prices;
    std::vector<std::pair<std::string, int32_t>> levels;
    if (store_.findAccount(p.raw("uuid"), account)) {
        prices = store_.usedNewPlayerPrices(account.userid);
        levels = store_.categoryLevels(account.userid);
    }
    // BaseData delivers the complete body, so beginSuccess is not used. The lists hold the
    // new-player prices already used and the level per category; both are empty for an unknown
    // device.
    return {200, baseData_.answer(prices, levels), "success"};
}

ApiAnswer GameApi::saveUserLevel(const FormParams& p, const Account& account, const std::string&) {
    int32_t categoryId = 0, level = 0;
    // The category id is optional and its result ignored, while a missing level refuses the
    // request. The range of the level is checked in the store.
    p.intValue("level_categoryid", categoryId);
    if (!p.intValue("levelid", level)) return fail("参数错误");
    return verdict(store_.saveCategoryLevel(account.userid, p.value("level_category"), categoryId, level));
}

ApiAnswer GameApi::saveUserCataAllPsss(const FormParams& p, const Account& account, const std::string&) {
    int32_t level = 0;
    if (!p.intValue("levelid", level)) return fail("参数错误");
    return verdict(store_.saveCategoryAllPass(account.userid, p.value("level_category"), level));
}

ApiAnswer GameApi::saveUserAllPsss(const FormParams& p, const Account& account, const std::string&) {
    int32_t mode = 0, level = 0;
    // The store accepts 1 and 2 as mode; this line only makes sure that both values are numbers.
    if (!p.intValue("allpass_type", mode) || !p.intValue("allpass_levelid", level)) return fail("参数错误");
    return verdict(store_.saveAllPass(account.userid, mode, level));
}

// Books a gain or a spending: goldcoin may be negative, and the store refuses it if the balance
// would fall below zero. The answer carries the new balance.
ApiAnswer GameApi::saveGoldCoin(const FormParams& p, const Account& account, const std::string&) {
    CoinEvent event;
    if (!p.intValue("goldcoin", event.goldcoin) || !p.intValue("levelid", event.levelid) ||
        !p.intValue("leveltype", event.leveltype) || !p.intValue("event_id", event.event_id))
        return fail("参数错误");
    event.event_name = p.value("event_name");
    // The limit counts bytes, so 300 is about 100 Chinese characters at three bytes each.
    if (event.event_name.size() > 300) return fail("参数错误");
    int64_t balance = 0;
    // The friend rules go along because a gain may also pay the player's inviter in the same
    // transaction. balance is set only when the outcome is ok, hence the check before it is sent.
    Outcome outcome = store_.addCoinEvent(account.userid, event, baseData_.friendRules(), balance);
    if (!outcome.ok) return fail(outcome.errMsg);
    JsonWriter json;
    beginSuccess(json).field("goldcoin", balance).endObject();
    return answered(json);
}

ApiAnswer GameApi::saveSignin(const FormParams& p, const Account& account, const std::string&) {
    int32_t day = 0;
    if (!p.intValue("signin_value", day)) return fail("参数错误");
    return verdict(store_.saveSignin(account.userid, day, p.value("last_signin_timer")));
}

ApiAnswer GameApi::applyCash(const FormParams& p, const Account& account, const std::string&) {
    // Testing for an empty openid first matters: an unbound account would otherwise match a
    // request that sends both identifiers empty.
    if (account.wx_openid.empty() || account.wx_openid != p.value("wx_openid") ||
        account.wx_unionid != p.value("wx_unionid"))
        return fail("微信未绑定，请先绑定微信！");
    int32_t tierId = 0, price = 0, isNew = 0;
    if (!p.intValue("cash_config_id", tierId) || !p.intValue("price", price) || !p.intValue("is_new", isNew))
        return fail("参数错误");
    CashTier tier;
    // A tier that exists but has a status other than 1 is answered like one that does not exist.
    if (!baseData_.findTier(tierId, tier) || tier.status != 1) return fail("提现档位不存在");
    // The coins come from the server's tier, never from the request.
    if (tier.price != price || tier.is_new != isNew) return fail("提现档位已变更，请重新进入提现页面");
    // The whole account is passed because its uuid, openid and nickname are copied into the
    // application row.
    return verdict(store_.applyCash(account, tier));
}

ApiAnswer GameApi::saveInvitationV2(const FormParams& p, const Account& account, const std::string&) {
    // The store needs the invitee's address as well as the id, hence the whole account.
    return verdict(store_.saveInvitation(account, p.value("invitation_code")));
}

ApiAnswer GameApi::saveFeedBack(const FormParams& p, const Account& account, const std::string&) {
    return verdict(store_.saveFeedback(account.userid, p.value("title"), p.value("context")));
}

ApiAnswer GameApi::cancelAccount(const FormParams&, const Account& account, const std::string&) {
    // Afterwards accountOf refuses this uuid, since the store finds active accounts only, until
    // saveUserInfo opens a new account for the device.
    return verdict(store_.cancelAccount(account.userid));
}

ApiAnswer GameApi::getGoldcoinRecord(const FormParams&, const Account& account, const std::string&) {
    JsonWriter json;
    beginSuccess(json);
    // The sum covers all of today's gains, while the list below stops at 100 events, so on a busy
    // day the two need not add up.
    json.field("totaytotalgold", store_.earnedOn(account.userid, ServerClock::day(clock_.now())));
    json.key("goldcoinlist").beginArray();
    for (const auto& e : store_.coinEvents(account.userid, kListLimit)) {
        json.beginObject()
            .field("goldcoin", e.goldcoin)
            .field("levelid", e.levelid)
            .field("leveltype", e.leveltype)
            .field("event_id", e.event_id)
            .field("event_name", e.event_name)
            .field("created_at", e.created_at)
            .endObject();
    }
    json.endArray().endObject();
    return answered(json);
}

ApiAnswer GameApi::getCashRecord(const FormParams&, const Account& account, const std::string&) {
    JsonWriter json;
    beginSuccess(json);
    json.key("cashlist").beginArray();
    for (const auto& c : store_.cashApplications(account.userid, kListLimit)) {
        json.beginObject()
            .field("userid", c.userid)
            .field("uuid", c.uuid)
            .field("wx_openid", c.wx_openid)
            .field("wx_nickname", c.wx_nickname)
            .field("app", c.app)
            .field("cash_config_id", c.cash_config_id)
            .field("price", c.price)
            .field("price_name", c.price_name)
            .field("price_descr", c.price_descr)
            .field("goldcoin", c.goldcoin)
            .field("is_new", c.is_new)
            .field("created_at", c.created_at)
            .field("status", c.status)
            .field("status_name", c.status_name)
            .field("audit_time", c.audit_time)
            .endObject();
    }
    json.endArray().endObject();
    return answered(json);
}

ApiAnswer GameApi::getCashNotice(const FormParams&, const Account&, const std::string&) {
    JsonWriter json;
    beginSuccess(json);
    json.key("cashlist").beginArray();
    // Recent applications of all players, not just the caller's. They are kept in a variable
    // because they are needed twice, for the loop and for the test for an empty list.
    auto recent = store_.recentCashApplications(20);
    for (const auto& c : recent)
        json.beginObject()
            .field("notice_text", "恭喜" + masked(c.wx_nickname) + "成功提现" + c.price_name)
            .endObject();
    // The ticker gets one placeholder line instead of an empty list.
    if (recent.empty()) json.beginObject().field("notice_text", "开发服务器：暂无提现公告").endObject();
    json.endArray().endObject();
    return answered(json);
}

ApiAnswer GameApi::getFriendIncome(const FormParams&, const Account& account, const std::string&) {
    FriendIncomeTotals t = store_.friendIncome(account.userid);
    JsonWriter json;
    beginSuccess(json)
        .field("totayActiveGoldCoin", t.totayActiveGoldCoin)
        .field("totayContributionGoldCoin", t.totayContributionGoldCoin)
        .field("totalActiveGoldCoin", t.totalActiveGoldCoin)
        .field("totalContributionGoldCoin", t.totalContributionGoldCoin)
        .field("friendCount", t.friendCount)
        .endObject();
    return answered(json);
}

ApiAnswer GameApi::getFriendRecord(const FormParams& p, const Account& account, const std::string&) {
    // Just the exact text "1" narrows the list to friends not yet activated; a missing or
    // different value returns all of them.
    bool notActive = p.raw("notactive") == "1";
    JsonWriter json;
    beginSuccess(json);
    json.key("friendlist").beginArray();
    // Friends without an avatar or nickname get the default head image and "用户" plus their
    // invitation code, so these two fields are filled for each row.
    for (const auto& f : store_.friends(account.userid, notActive)) {
        json.beginObject()
            .field("userid", f.userid)
            .field("user_app", f.user_app)
            .field("user_app_version", f.user_app_version)
            .field("user_invitation_code", f.user_invitation_code)
            .field("friend_userid", f.friend_userid)
            .field("friend_app", f.friend_app)
            .field("friend_app_version", f.friend_app_version)
            .field("friend_invitation_code", f.friend_invitation_code)
            .field("friend_ip", f.friend_ip)
            .field("friend_wx_avatarurl", headImageOf(f.friend_userid, f.friend_wx_avatarurl))
            .field("friend_wx_nickname",
                   f.friend_wx_nickname.empty() ? "用户" + f.friend_invitation_code : f.friend_wx_nickname)
            .field("friend_mobile_type", f.friend_mobile_type)
            .field("active_status", f.active_status)
            .field("active_goldcoin", f.active_goldcoin)
            .field("contribution_goldcoin", f.contribution_goldcoin)
            .field("active_time", f.active_time)
            .field("created_at", f.created_at)
            .field("lastupd_time", f.lastupd_time)
            .field("status", f.status)
            .endObject();
    }
    json.endArray().endObject();
    return answered(json);
}

ApiAnswer GameApi::getFriendGoldCoinRecord(const FormParams&, const Account& account, const std::string&) {
    JsonWriter json;
    beginSuccess(json);
    json.key("friendgoldcoinlist").beginArray();
    // These rows carry no invitation code, so a friend without a nickname appears as "好友" instead
    // of the name built in getFriendRecord.
    for (const auto& e : store_.friendCoinEvents(account.userid, kListLimit)) {
        json.beginObject()
            .field("userid", e.userid)
            .field("user_app", e.user_app)
            .field("friend_userid", e.friend_userid)
            .field("friend_app", e.friend_app)
            .field("friend_wx_avatarurl", headImageOf(e.friend_userid, e.friend_wx_avatarurl))
            .field("friend_wx_nickname", e.friend_wx_nickname.empty() ? "好友" : e.friend_wx_nickname)
            .field("goldcoin", e.goldcoin)
            .field("event_id", e.event_id)
            .field("event_name", e.event_name)
            .field("created_at", e.created_at)
            .field("status", e.status)
            .endObject();
    }
    json.endArray().endObject();
    return answered(json);
}

ApiAnswer GameApi::bindWxUser(const FormParams& p, const Account& account, const std::string&) {
    // Only identities that came out of the OAuth stand-in bind: the profile
    // stored is WeChat's, not whatever the request claims.
    WeChatProfile profile;
    // The openid finds the profile and the unionid has to agree with it, so a mixed pair is
    // refused. Once bound, these are the two values that applyCash compares.
    if (!weChat_.findByOpenid(p.value("wx_openid"), profile) || profile.unionid != p.value("wx_unionid"))
        return fail("微信授权信息无效，请重新授权");
    return verdict(store_.bindWeChat(account.userid, profile));
}

}  // namespace devserver
