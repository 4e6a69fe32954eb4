/*
 * Carries a WeChat login through its stages: the host is asked for a code, the code goes on to the
 * backend client, and the outcome goes to the registered delegate, if there is one.
 */
#include "core/PubWXLoginAdapter.h"

#include "core/HostActivityBridge.h"
#include "net/PubHttpRequestUtil.h"

namespace {

const char* const kHostLoginMethod = "weiXinLogin";
const char* const kStatusOk = "ok";

}  // namespace

PubWXLoginAdapter* PubWXLoginAdapter::getInstance() {
    // Lives until the process ends, so a screen must clear its delegate before it is destroyed.
    static PubWXLoginAdapter* instance = new PubWXLoginAdapter();
    return instance;
}

void PubWXLoginAdapter::weiXinlogin() {
    HostActivityBridge::callVoid(kHostLoginMethod);
}

void PubWXLoginAdapter::managerDidRecvAuthResponse(std::string code) {
    getUserInfo(std::move(code));
}

void PubWXLoginAdapter::getUserInfo(std::string code) {
    // The code is a credential: it goes to WeChat and nowhere else, the log included.
    if (code.empty()) {
        // No request is started for an empty code, so the waiting screen has to be told here.
        if (delegate) delegate->weiXinLoginFinished(false);
        return;
    }
    PubHttpRequestUtil::getInstance()->getWeiXinAccessToken(std::move(code));
}

void PubWXLoginAdapter::managerDidRecvUserInfoResponse(std::string status) {
    if (delegate) delegate->weiXinLoginFinished(status == kStatusOk);
}

void PubWXLoginAdapter::managerDidRecvUserImageResponse() {
    if (delegate) delegate->weiXinUserHeadImageFinished();
}
