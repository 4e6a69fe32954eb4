#include "net/PubHttpRequestUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/AppConstants.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "net/AnswerStore.h"
#include "net/BackendRequests.h"
#include "net/NetAnswerParser.h"
#include "net/NetInputCheck.h"

using P = PubUserDefaultUtil;

namespace {

// Joins the parts of a download's tag, which is split again when the answer arrives. A part that
// held this character would give more than three pieces, and the answer would not be matched to
// its file.
const char* const kTagSeparator = "#";

const char* const kCoinFailDefault = "金币领取失败，请返回首页重试!";
const char* const kCoinFailPrefix = "金币领取失败：";
const char* const kCoinFailIllegal = "非法";
const char* const kCoinFailCheckClock = "\n请确定手机时间是否正正确?";
const char* const kCodeFail = "fail";

enum class Match { Exact, Contains };
// requestData's reads go as their caller asks; every other operation always one way.
enum class Sending { AsAsked, Queued, AtOnce };

// Changes what the backend holds (the account with its levels, progress,
// coins, check-in, cash-out, invitation, feedback, cancellation, WeChat
// binding): it must reach the backend once, so the transport may not resend it.
constexpr unsigned kWrite = 1;
// The answer is a file: it counts only with a 2xx status.
constexpr unsigned kFile = 2;
// The account answer: its balance is the backend's as the request reached it.
constexpr unsigned kCoinMark = 4;

}  // namespace

enum class PubHttpRequestUtil::Op : int {
    SaveUserInfo,
    SaveUserLevel,
    Basedata,
    GoldcoinRecord,
    ExchangeRecord,
    SaveGoldCoin,
    SaveInvitation,
    ApplyCash,
    SaveUserFeedBack,
    CancelAccount,
    WxAccessToken,
    WxUserInfo,
    WxHeadImage,
    LoadNetImage,
    LoadNetFile,
    CashNotice,
    BindWxUser,
    FriendIncome,
    FriendRecord,
    FriendRecordNotActive,
    FriendGoldCoinRecord,
    SaveUserCataLevel,
    SaveUserCataAllPass,
    SaveUserAllPass,
    SaveSignin,
};

struct PubHttpRequestUtil::Answer {
    const std::string& tag;
    const std::vector<char>& body;
    const Download* download;  // null when the answer came without its request
    std::string text() const { return std::string(body.begin(), body.end()); }
};

struct PubHttpRequestUtil::Operation {
    Op op;
    const char* tag;
    Match match;
    const std::string* address;  // null: the caller gives the whole address
    // The read form of requestData; null: not a read of requestData.
    std::string (*query)(const std::string& address);
    Sending sending;
    unsigned traits;
    void (*answer)(PubHttpRequestUtil& self, const Answer& a);  // null: the answer is dropped
    void (*lost)(PubHttpRequestUtil& self, const Answer& a);    // null: a failed transfer ends there
};

// One row per operation, in the order an answer's tag is tried.
const std::vector<PubHttpRequestUtil::Operation>& PubHttpRequestUtil::operations() {
    using S = PubHttpRequestUtil;
    using R = BackendRequests;
    using A = const Answer&;
    auto verdict = [](S& s, A a) { s.verdictAnswered(a.tag, a.text()); };
    // The screens waiting for a write's verdict show the busy message on an
    // empty code and can end their waiting.
    auto verdictLost = [](S& s, A a) {
        if (s.delegate) s.delegate->dataRequestCompleted(a.tag, "", "");
    };
    static const std::vector<Operation> rows = {
        {Op::SaveUserInfo, "saveUserInfo", Match::Exact, &SAVE_USER_INFO_URL, &R::accountQuery,
         Sending::AsAsked, kWrite | kCoinMark,
         [](S& s, A a) {
             s.userInfoDataParse(a.text());
             if (s.delegate) s.delegate->dataRequestCompleted(a.tag);
         },
         nullptr},
        {Op::SaveUserLevel, "saveUserLevel", Match::Exact, &SAVE_USER_INFO_URL, &R::accountQuery,
         Sending::AsAsked, kWrite | kCoinMark, [](S& s, A a) { s.userInfoDataParse(a.text()); }, nullptr},
        {Op::Basedata, "basedata", Match::Exact, &BASEDATA_URL, &R::baseDataQuery, Sending::AsAsked, 0,
         [](S& s, A a) { s.baseDataParse(a.text()); }, nullptr},
        {Op::GoldcoinRecord, "getGoldcoinRecord", Match::Exact, &GET_GOLDCOIN_RECORD_URL, &R::recordQuery,
         Sending::AsAsked, 0, [](S& s, A a) { s.goldcoinRecordDataParse(a.text()); }, nullptr},
        {Op::ExchangeRecord, "getExchangeRecord", Match::Exact, &GET_CASH_RECORD_URL, &R::recordQuery,
         Sending::AsAsked, 0, [](S& s, A a) { s.ExchangeRecordDataParse(a.text()); }, nullptr},
        {Op::SaveGoldCoin, "saveGoldCoin", Match::Exact, &SAVE_GOLD_COIN_URL, nullptr, Sending::Queued,
         kWrite, [](S& s, A a) { s.coinEventAnswered(a.text()); }, nullptr},
        {Op::SaveInvitation, "saveInvitation", Match::Exact, &SAVE_INVITATION_URL, nullptr, Sending::Queued,
         kWrite, verdict, verdictLost},
        {Op::ApplyCash, "applyCash", Match::Exact, &APPLY_CASH_URL, nullptr, Sending::Queued, kWrite, verdict,
         verdictLost},
        {Op::SaveUserFeedBack, "saveUserFeedBack", Match::Exact, &SAVE_FEEDBACK_URL, nullptr, Sending::Queued,
         kWrite, verdict, verdictLost},
        {Op::CancelAccount, "cancelAccount", Match::Exact, &CANCEL_ACCOUNT_URL, &R::cancelQuery,
         Sending::AsAsked, kWrite, verdict, verdictLost},
        {Op::WxAccessToken, "getWeiXinAccessToken", Match::Exact, &WX_ACCESS_TOKEN_URL, nullptr,
         Sending::AtOnce, 0, [](S& s, A a) { s.wxAccessTokenDataParse(a.text()); }, nullptr},
        {Op::WxUserInfo, "getWeiXinUserInfo", Match::Exact, &WX_USER_INFO_URL, nullptr, Sending::AtOnce, 0,
         [](S& s, A a) { s.wxUserInfoDataParse(a.text()); }, nullptr},
        {Op::WxHeadImage, "createWeiXinUserHeadImage", Match::Exact, nullptr, nullptr, Sending::AtOnce, kFile,
         [](S& s, A a) { s.headImageAnswered(a.body); }, nullptr},
        {Op::LoadNetImage, "loadNetImage", Match::Contains, nullptr, nullptr, Sending::AtOnce, kFile,
         [](S& s, A a) { s.friendImageAnswered(a.body, a.download); }, nullptr},
        {Op::LoadNetFile, "loadNetFile", Match::Contains, nullptr, nullptr, Sending::AtOnce, kFile,
         [](S& s, A a) { s.fileAnswered(a.body, a.download); },
         [](S& s, A a) {
             if (a.download) s.tellFileLoaded(a.download->folder, a.download->file);
         }},
        {Op::CashNotice, "getCashNotice", Match::Exact, &GET_CASH_NOTICE_URL, &R::listQuery, Sending::AsAsked,
         0, [](S& s, A a) { s.cashNoticeRecordDataParse(a.text()); }, nullptr},
        {Op::BindWxUser, "bindWxUser", Match::Exact, &BIND_WX_USER_URL, nullptr, Sending::Queued, kWrite,
         [](S& s, A a) { s.wxUserBindDataParse(a.text()); }, [](S& s, A) { s.wxLogin.bindingLost(); }},
        {Op::FriendIncome, "getFriendIncome", Match::Exact, &GET_FRIEND_INCOME_URL, &R::listQuery,
         Sending::AsAsked, 0, [](S& s, A a) { s.friendIncomeDataParse(a.text()); }, nullptr},
        {Op::FriendRecord, "getFriendRecord", Match::Exact, &GET_FRIEND_RECORD_URL, &R::listQuery,
         Sending::AsAsked, 0, [](S& s, A a) { s.friendRecordDataParse(a.text(), a.tag); }, nullptr},
        {Op::FriendRecordNotActive, "getFriendRecordNotActive", Match::Exact, &GET_FRIEND_RECORD_URL,
         &R::notActiveListQuery, Sending::AsAsked, 0,
         [](S& s, A a) { s.friendRecordDataParse(a.text(), a.tag); }, nullptr},
        {Op::FriendGoldCoinRecord, "getFriendGoldCoinRecord", Match::Exact, &GET_FRIEND_GOLDCOIN_RECORD_URL,
         &R::listQuery, Sending::AsAsked, 0, [](S& s, A a) { s.friendGoldCoinRecordDataParse(a.text()); },
         nullptr},
        // Their answers change nothing here.
        {Op::SaveUserCataLevel, "saveUserCataLevel", Match::Exact, &SAVE_USER_LEVEL_URL, nullptr,
         Sending::Queued, kWrite, nullptr, nullptr},
        {Op::SaveUserCataAllPass, "saveUserCataAllPass", Match::Exact, &SAVE_USER_CATA_ALL_PASS_URL, nullptr,
         Sending::Queued, kWrite, nullptr, nullptr},
        {Op::SaveUserAllPass, "saveUserAllPass", Match::Exact, &SAVE_USER_ALL_PASS_URL, nullptr,
         Sending::Queued, kWrite, nullptr, nullptr},
        {Op::SaveSignin, "saveSignin", Match::Exact, &SAVE_SIGNIN_URL, nullptr, Sending::Queued, kWrite,
         nullptr, nullptr},
    };
    return rows;
}

const PubHttpRequestUtil::Operation& PubHttpRequestUtil::operation(Op op) {
    for (const Operation& row : operations())
        if (row.op == op) return row;
    // Every operation has its row: the table above is complete.
    std::abort();
}

const PubHttpRequestUtil::Operation* PubHttpRequestUtil::operationOf(const std::string& tag) {
    for (const Operation& row : operations()) {
        const bool matches =
            row.match == Match::Exact ? tag == row.tag : tag.find(row.tag) != std::string::npos;
        if (matches) return &row;
    }
    return nullptr;
}

PubHttpRequestUtil::PubHttpRequestUtil() : wxLogin(*this, [this](const std::string& text) { toast(text); }) {}

PubHttpRequestUtil* PubHttpRequestUtil::getInstance() {
    // Allocated once and not deleted: the response callbacks hold a bare this pointer and may run
    // long after the call that sent the request.
    static PubHttpRequestUtil* instance = new PubHttpRequestUtil();
    return instance;
}

void PubHttpRequestUtil::toast(const std::string& text, bool longer) const {
    if (toastListener) toastListener(text, longer);
}

// ---- Sending

void PubHttpRequestUtil::send(const Operation& op, const std::shared_ptr<engine::HttpRequest>& request,
                              Carried carried, bool immediate) {
    request->setTag(carried.tag.empty() ? std::string(op.tag) : carried.tag);
    request->setSendOnce((op.traits & kWrite) != 0);
    request->setResponseCallback(
        [this, c = std::move(carried)](engine::HttpClient* /*client*/,
                                       std::shared_ptr<engine::HttpResponse> response) {
            if (c.wanted && !c.wanted()) {
                const std::string tag =
                    response && response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
                engine::log("answer to %s dropped: no longer wanted", tag.c_str());
                return;
            }
            if (c.settle) {
                NetAnswerParser::Verdict verdict;
                if (response && response->isSucceed()) {
                    const std::vector<char>& body = response->getResponseData();
                    verdict = NetAnswerParser::parseVerdict(std::string(body.begin(), body.end()));
                }
                c.settle(verdict.code, verdict.errMsg);
            }
            answeredCoinMark = c.coinMark;
            completed(response, c.download ? &*c.download : nullptr);
            answeredCoinMark.reset();
        });
    const bool atOnce = op.sending == Sending::AtOnce || (op.sending == Sending::AsAsked && immediate);
    if (atOnce)
        engine::HttpClient::getInstance()->sendImmediate(request);
    else
        engine::HttpClient::getInstance()->send(request);
}

void PubHttpRequestUtil::sendGet(Op op, const std::string& url, Carried carried, bool immediate) {
    auto request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    send(operation(op), request, std::move(carried), immediate);
}

void PubHttpRequestUtil::sendPost(Op op, const std::string& body, Carried carried) {
    const Operation& row = operation(op);
    auto request = engine::HttpRequest::create();
    request->setUrl(*row.address);
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    send(row, request, std::move(carried), false);
}

// ---- Read requests

void PubHttpRequestUtil::initData() {
    requestData(operation(Op::Basedata).tag, true);
}

void PubHttpRequestUtil::requestData(std::string tag) {
    requestData(std::move(tag), false);
}

void PubHttpRequestUtil::requestData(std::string tag, bool immediate) {
    requestData(std::move(tag), immediate, Settle{});
}

void PubHttpRequestUtil::requestData(std::string tag, bool immediate, Settle settle) {
    const Operation* op = operationOf(tag);
    if (!op || !op->query || tag != op->tag) {
        engine::logWarn("no read request is named %s", tag.c_str());
        return;
    }
    const std::string url = op->query(*op->address);
    Carried carried;
    carried.settle = std::move(settle);
    // The balance an account answer carries is the backend's as this request
    // reaches it: the queue sends every coin event made before it first.
    if (op->traits & kCoinMark) carried.coinMark = P::getCoinChangesMade();
    sendGet(op->op, url, std::move(carried), immediate);
}

// ---- Level progress

void PubHttpRequestUtil::saveUserLevel() {
    // Queued, not sent at once: its account answer overwrites the balance, so
    // it must not overtake the coin events of the level just passed.
    requestData(operation(Op::SaveUserLevel).tag, false);
}

void PubHttpRequestUtil::saveUserCataLevel(std::string category, int categoryId) {
    sendGet(Op::SaveUserCataLevel,
            BackendRequests::cataLevelQuery(*operation(Op::SaveUserCataLevel).address, category, categoryId));
}

void PubHttpRequestUtil::saveUserCataAllPass(std::string category, int levelId) {
    sendGet(Op::SaveUserCataAllPass, BackendRequests::cataAllPassQuery(
                                         *operation(Op::SaveUserCataAllPass).address, category, levelId));
}

void PubHttpRequestUtil::saveUserAllPass(int allpassType, int allpassLevelId) {
    sendPost(Op::SaveUserAllPass, BackendRequests::allPassBody(allpassType, allpassLevelId));
}

// ---- Coin events, check-in, cash-out, invitation, feedback

void PubHttpRequestUtil::saveGoldCoin(GoldcoinEventInfo info) {
    sendPost(Op::SaveGoldCoin, BackendRequests::goldCoinBody(info));
}

void PubHttpRequestUtil::saveSignin(std::string date, int day) {
    sendPost(Op::SaveSignin, BackendRequests::signinBody(date, day));
}

void PubHttpRequestUtil::applyCash(CashInfo tier, Settle settle) {
    Carried carried;
    carried.settle = std::move(settle);
    sendPost(Op::ApplyCash, BackendRequests::applyCashBody(tier), std::move(carried));
}

void PubHttpRequestUtil::saveInvitation(std::string code) {
    sendPost(Op::SaveInvitation, BackendRequests::invitationBody(code));
}

void PubHttpRequestUtil::saveUserFeedBack(std::string title, std::string context) {
    sendPost(Op::SaveUserFeedBack, BackendRequests::feedBackBody(title, context));
}

// ---- WeChat login

void PubHttpRequestUtil::getWeiXinAccessToken(std::string code) {
    wxLogin.begin();
    Carried carried;
    carried.wanted = wxLogin.ofThisLogin();
    sendGet(Op::WxAccessToken, BackendRequests::wxAccessTokenUrl(*operation(Op::WxAccessToken).address, code),
            std::move(carried));
}

void PubHttpRequestUtil::getWeiXinUserInfo(std::string accessToken, std::string openid) {
    Carried carried;
    carried.wanted = wxLogin.ofThisLogin();
    sendGet(Op::WxUserInfo,
            BackendRequests::wxUserInfoUrl(*operation(Op::WxUserInfo).address, accessToken, openid),
            std::move(carried));
}

void PubHttpRequestUtil::bindWxUser(WxUserInfo info) {
    const std::string body = BackendRequests::bindWxUserBody(info);
    wxLogin.binding(std::move(info));
    Carried carried;
    carried.wanted = wxLogin.ofThisLogin();
    sendPost(Op::BindWxUser, body, std::move(carried));
}

void PubHttpRequestUtil::createWeiXinUserHeadImage(std::string url) {
    if (url.empty()) return;
    if (!NetInputCheck::isWebUrl(url)) {
        engine::logWarn("WeChat head image not fetched: not an http(s) address");
        return;
    }
    // Only the picture of the identity still stored is kept: a later login
    // may have replaced it while this one was on its way.
    Carried carried;
    carried.wanted = [url] { return url == P::getUserWxAvatarurl(); };
    sendGet(Op::WxHeadImage, url, std::move(carried));
}

void PubHttpRequestUtil::wxAccessTokenDataParse(std::string body) {
    wxLogin.tokenAnswered(std::move(body));
}

void PubHttpRequestUtil::wxUserInfoDataParse(std::string body) {
    wxLogin.profileAnswered(std::move(body));
}

void PubHttpRequestUtil::wxUserBindDataParse(std::string body) {
    wxLogin.bindingAnswered(std::move(body));
}

// ---- Downloads

void PubHttpRequestUtil::loadNetImage(std::string url, int userId, long index) {
    if (url.empty()) return;
    // The address comes from an answer: nothing but the web is fetched.
    if (!NetInputCheck::isWebUrl(url)) {
        engine::logWarn("head image of user %d not fetched: not an http(s) address", userId);
        return;
    }
    const Operation& row = operation(Op::LoadNetImage);
    Carried carried;
    carried.tag =
        std::string(row.tag) + kTagSeparator + std::to_string(userId) + kTagSeparator + std::to_string(index);
    carried.download = Download{"", std::to_string(userId) + ".jpg",
                                static_cast<int>(std::clamp<long>(index, INT_MIN, INT_MAX))};
    sendGet(row.op, url, std::move(carried));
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
    const Operation& row = operation(Op::LoadNetFile);
    Carried carried;
    carried.tag = std::string(row.tag) + kTagSeparator + folder + kTagSeparator + file;
    carried.download = Download{folder, file, 0};
    sendGet(row.op, url, std::move(carried));
}

// ---- Answers

void PubHttpRequestUtil::onHttpRequestCompleted(engine::HttpClient* /*client*/,
                                                std::shared_ptr<engine::HttpResponse> response) {
    completed(response, nullptr);
}

void PubHttpRequestUtil::completed(const std::shared_ptr<engine::HttpResponse>& response,
                                   const Download* download) {
    if (!response) return;
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : std::string();
    const long status = response->getResponseCode();
    bool received = response->isSucceed();
    // An error page is no picture: a download counts only with a 2xx status.
    const Operation* op = operationOf(tag);
    if (received && op && (op->traits & kFile) && (status < 200 || status > 299)) {
        engine::logWarn("download %s answered with HTTP status %ld", tag.c_str(), status);
        received = false;
    }
    if (received)
        route(tag, response->getResponseData(), download);
    else
        transferFailed(tag, download);
}

void PubHttpRequestUtil::transferFailed(const std::string& tag, const Download* download) {
    const Operation* op = operationOf(tag);
    static const std::vector<char> kNoBody;
    if (op && op->lost) op->lost(*this, Answer{tag, kNoBody, download});
}

void PubHttpRequestUtil::jsonDataParse(std::string tag, const std::vector<char>& body) {
    route(tag, body, nullptr);
}

void PubHttpRequestUtil::route(const std::string& tag, const std::vector<char>& body,
                               const Download* download) {
    const Operation* op = operationOf(tag);
    if (op && op->answer) op->answer(*this, Answer{tag, body, download});
}

void PubHttpRequestUtil::coinEventAnswered(std::string text) {
    NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(std::move(text));
    if (verdict.code != kCodeFail) return;
    std::string message;
    if (verdict.errMsg.empty())
        message = kCoinFailDefault;
    else if (verdict.errMsg.find(kCoinFailIllegal) != std::string::npos)
        message = kCoinFailPrefix + verdict.errMsg + kCoinFailCheckClock;
    else
        message = kCoinFailPrefix + verdict.errMsg;
    toast(message, true);
}

void PubHttpRequestUtil::verdictAnswered(const std::string& tag, std::string text) {
    NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(std::move(text));
    if (delegate) delegate->dataRequestCompleted(tag, verdict.code, verdict.errMsg);
}

void PubHttpRequestUtil::headImageAnswered(const std::vector<char>& body) {
    AnswerStore::storeUserHeadImage(body);
    PubWXLoginAdapter::getInstance()->managerDidRecvUserImageResponse();
}

// A download's file and row travel with its request; an answer without them
// (one not asked for by loadNetImage or loadNetFile) stores nothing.
void PubHttpRequestUtil::friendImageAnswered(const std::vector<char>& body, const Download* download) {
    if (!download) return;
    if (AnswerStore::storeFriendHeadImage(download->file, body) && delegate)
        delegate->dataRequestCompletedForImageLoad(download->index);
}

void PubHttpRequestUtil::fileAnswered(const std::vector<char>& body, const Download* download) {
    if (!download) return;
    AnswerStore::storeMediaFile(download->folder, download->file, body);
    tellFileLoaded(download->folder, download->file);
}

// Has a listener slot of its own, apart from the delegate that gets the other answers; with none
// set, the result is dropped.
void PubHttpRequestUtil::tellFileLoaded(const std::string& folder, const std::string& file) {
    if (fileLoadDelegate) fileLoadDelegate->dataRequestCompletedForFileLoad(folder, file);
}

// ---- Parsers

void PubHttpRequestUtil::userInfoDataParse(std::string body) {
    NetAnswerParser::Account a;
    if (!NetAnswerParser::parseAccount(std::move(body), a)) return;
    AnswerStore::storeAccount(a, answeredCoinMark ? P::getCoinChangesMade() - *answeredCoinMark : 0);
}

void PubHttpRequestUtil::baseDataParse(std::string body) {
    AnswerStore::storeBaseData(NetAnswerParser::parseBaseData(std::move(body)));
}

void PubHttpRequestUtil::goldcoinRecordDataParse(std::string body) {
    GoldcoinEventList list = NetAnswerParser::parseGoldcoinEventList(std::move(body));
    // An empty list is passed on too, so a waiting screen also hears that there is nothing to
    // show.
    if (delegate) delegate->dataRequestCompletedForGoldcoinRecord(std::move(list));
}

void PubHttpRequestUtil::ExchangeRecordDataParse(std::string body) {
    CashEventList list = NetAnswerParser::parseCashEventList(std::move(body));
    if (delegate) delegate->dataRequestCompletedForCashEventRecord(std::move(list));
}

void PubHttpRequestUtil::cashNoticeRecordDataParse(std::string body) {
    NoticeList list;
    // Here an empty or missing list is not reported, unlike the coin and cash-out records.
    if (NetAnswerParser::parseNoticeList(std::move(body), list) && delegate)
        delegate->dataRequestCompletedForNoticeRecord(std::move(list));
}

void PubHttpRequestUtil::friendIncomeDataParse(std::string body) {
    FriendIncome income = NetAnswerParser::parseFriendIncome(std::move(body));
    if (delegate) delegate->dataRequestCompletedForFriendIncome(income);
}

void PubHttpRequestUtil::friendRecordDataParse(std::string body, std::string tag) {
    FriendList list = NetAnswerParser::parseFriendList(std::move(body));
    // Set before the list is handed over: the delegate has nothing else to tell the two friend
    // lists apart.
    list.tag = std::move(tag);
    if (delegate) delegate->dataRequestCompletedForFriendList(std::move(list));
}

void PubHttpRequestUtil::friendGoldCoinRecordDataParse(std::string body) {
    FriendGoldcoinEventList list;
    // Nothing is told for an empty list, so a screen must not wait for this call to end its
    // loading state.
    if (NetAnswerParser::parseFriendGoldcoinEventList(std::move(body), list) && delegate)
        delegate->dataRequestCompletedForFriendGoldcoinEventList(std::move(list));
}
