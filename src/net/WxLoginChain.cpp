#include "net/WxLoginChain.h"

#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "engine/base/Log.h"
#include "net/NetAnswerParser.h"
#include "net/PubHttpRequestUtil.h"

using P = PubUserDefaultUtil;

namespace {

const char* const kCodeFail = "fail";
const char* const kCodeSuccess = "success";
const char* const kBindFailed = "绑定失败";
const char* const kBindFailedPrefix = "绑定失败：";
const char* const kBindSucceeded = "绑定成功";
const char* const kWxStatusOk = "ok";
const char* const kWxStatusError = "error";

}  // namespace

void WxLoginChain::begin() {
    ++login;
    profile.reset();
}

std::function<bool()> WxLoginChain::ofThisLogin() const {
    return [this, asked = login] { return asked == login; };
}

void WxLoginChain::failed(const std::string& text) {
    toast(text);
    PubWXLoginAdapter::getInstance()->managerDidRecvUserInfoResponse(kWxStatusError);
}

void WxLoginChain::tokenAnswered(std::string body) {
    NetAnswerParser::WxAccessToken token = NetAnswerParser::parseWxAccessToken(std::move(body));
    if (token.access_token.empty() || token.openid.empty()) {
        failed(kBindFailed);
        return;
    }
    client.getWeiXinUserInfo(std::move(token.access_token), std::move(token.openid));
}

void WxLoginChain::profileAnswered(std::string body) {
    WxUserInfo info = NetAnswerParser::parseWxUserInfo(std::move(body));
    if (info.openid.empty()) {
        failed(kBindFailed);
        return;
    }
    client.bindWxUser(std::move(info));
}

void WxLoginChain::bindingAnswered(std::string body) {
    if (!profile) {
        engine::logWarn("binding answer dropped: no WeChat binding is under way");
        return;
    }
    const WxUserInfo bound = std::move(*profile);
    profile.reset();
    const NetAnswerParser::Verdict verdict = NetAnswerParser::parseVerdict(std::move(body));
    if (verdict.code == kCodeFail) {
        P::setUserWxOpenid("");
        P::setUserWxNickName("");
        P::setUserWxAvatarurl("");
        P::setUserWxUnionid("");
        failed(verdict.errMsg.empty() ? std::string(kBindFailed) : kBindFailedPrefix + verdict.errMsg);
        return;
    }
    // Only a binding the backend confirms is one: an error page or an
    // unknown answer leaves the earlier login as it was.
    if (verdict.code != kCodeSuccess) {
        engine::logWarn("WeChat binding not confirmed: answer code \"%s\"", verdict.code.c_str());
        failed(kBindFailed);
        return;
    }
    P::setUserWxOpenid(bound.openid);
    P::setUserWxNickName(bound.nickname);
    P::setUserWxAvatarurl(bound.headimgurl);
    P::setUserWxUnionid(bound.unionid);
    client.createWeiXinUserHeadImage(P::getUserWxAvatarurl());
    P::setUserWxLogin(true);
    toast(kBindSucceeded);
    PubWXLoginAdapter::getInstance()->managerDidRecvUserInfoResponse(kWxStatusOk);
}
