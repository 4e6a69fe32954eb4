/*
 * Turns host callbacks into calls on the login, advertising and reward singletons, each handed
 * over through runOnMainThread. Text is first copied into a string that the queued lambda captures
 * by value, so later work does not depend on the host's buffer. The singletons are looked up
 * inside the lambda, which keeps their getInstance calls on the main thread too.
 */
#include "core/JniTestHelper.h"

#include <string>

#include "core/PubWXLoginAdapter.h"
#include "engine/base/MainThread.h"
#include "rewards/BudRewardVideoAdapter.h"
#include "rewards/BudScreenVideoAdapter.h"
#include "rewards/GDTInterstitialAdapter.h"
#include "rewards/GDTRewardVideoAdapter.h"
#include "rewards/RewardVideoUtil.h"

namespace {

std::string copied(const char* text) {
    // Building a std::string from a null pointer is undefined, so null turns into empty text here.
    return text ? text : "";
}

}  // namespace

void winXinLoginOnResp(const char* code) {
    std::string text = copied(code);
    // Capturing the code pointer instead would leave a later frame reading memory the host may
    // have released.
    engine::runOnMainThread([text] { PubWXLoginAdapter::getInstance()->managerDidRecvAuthResponse(text); });
}

void gdtRewardVideoWillShow() {
    engine::runOnMainThread([] { GDTRewardVideoAdapter::getInstance()->videoWillShow(); });
}

void gdtRewardVideoFinished(const char* result) {
    std::string text = copied(result);
    engine::runOnMainThread([text] { GDTRewardVideoAdapter::getInstance()->videoFinished(text); });
}

void budRewardVideoWillShow() {
    engine::runOnMainThread([] { BudRewardVideoAdapter::getInstance()->videoWillShow(); });
}

void budRewardVideoFinished(const char* result) {
    std::string text = copied(result);
    engine::runOnMainThread([text] { BudRewardVideoAdapter::getInstance()->videoFinished(text); });
}

void gdtInterstitialWillShow() {
    engine::runOnMainThread([] { GDTInterstitialAdapter::getInstance()->interstitialWillShow(); });
}

void gdtInterstitialFinished() {
    engine::runOnMainThread([] { GDTInterstitialAdapter::getInstance()->interstitialFinished(); });
}

void budScreenVideoWillShow() {
    engine::runOnMainThread([] { BudScreenVideoAdapter::getInstance()->videoWillShow(); });
}

void budScreenVideoFinished() {
    engine::runOnMainThread([] { BudScreenVideoAdapter::getInstance()->videoFinished(); });
}

void requestNextRewardVideo() {
    engine::runOnMainThread([] { RewardVideoUtil::getInstance()->requestVideoReward(); });
}
